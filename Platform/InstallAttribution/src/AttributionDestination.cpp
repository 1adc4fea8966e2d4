/*
 * Connects the event pipeline's settings to an attribution client and passes the client's results
 * on to the app. The initial settings update supplies the account; this object then registers
 * itself as the client's delegate and, in automatic mode, starts the client. Conversion data
 * coming back is recorded before it is forwarded. The mutex covers the counter and the recorded
 * conversions, and it is released before a delegate is called.
 */
#include "InstallAttribution/AttributionDestination.h"

namespace InstallAttribution {

AttributionDestination::AttributionDestination(Options options)
    : conversionDelegate_(std::move(options.conversionDelegate)),
      deepLinkDelegate_(std::move(options.deepLinkDelegate)),
      startMode_(options.startMode),
      client_(options.client ? std::move(options.client) : AttributionClient::shared()) {}

std::optional<AttributionAccount> AttributionDestination::account(const EventPipeline::Settings& settings) {
    const auto entry = settings.integration(destinationKey);
    if (!entry) return std::nullopt;
    const auto text = [&](const char* name) -> std::string {
        const auto found = entry->find(name);
        // A missing key and a value that isn't a string both become empty text, which the check
        // below turns into "no account".
        if (found == entry->end() || found->second.asString() == nullptr) return {};
        return *found->second.asString();
    };
    AttributionAccount account{text("appsFlyerDevKey"), text("appleAppID")};
    if (account.developerKey.empty() || account.appId.empty()) return std::nullopt;
    return account;
}

void AttributionDestination::update(const EventPipeline::Settings& settings, EventPipeline::UpdateType type) {
    // Later updates are ignored, so changed settings neither restart the client nor raise the
    // count.
    if (type != EventPipeline::UpdateType::initial) return;
    auto decoded = account(settings);
    if (!decoded) return;
    {
        std::lock_guard lock(mutex_);
        ++configurations_;
    }
    // The delegate is set before the start so that it is in place when results arrive. Without a
    // shared_ptr owning this object the lock gives null and no delegate is set.
    if (auto self = weak_from_this().lock()) client_->setDelegate(std::static_pointer_cast<ConversionDelegate>(self));
    if (startMode_ == StartMode::automatic) client_->start(std::move(*decoded));
}

void AttributionDestination::onConversionDataSuccess(const AttributionData& data) {
    {
        std::lock_guard lock(mutex_);
        conversions_.push_back(data);
    }
    if (auto target = conversionDelegate_.lock()) target->onConversionDataSuccess(data);
}

void AttributionDestination::onConversionDataFail(const std::shared_ptr<const Foundation::Error>& error) {
    if (auto target = conversionDelegate_.lock()) target->onConversionDataFail(error);
}

void AttributionDestination::onAppOpenAttribution(const AttributionData& data) {
    auto target = conversionDelegate_.lock();
    // App-open handling is an optional interface: a delegate that lacks it, or is already gone,
    // gives a null cast and the call is skipped.
    if (auto* handler = dynamic_cast<AppOpenAttributionHandling*>(target.get())) handler->onAppOpenAttribution(data);
}

void AttributionDestination::onAppOpenAttributionFailure(const std::shared_ptr<const Foundation::Error>& error) {
    auto target = conversionDelegate_.lock();
    if (auto* handler = dynamic_cast<AppOpenAttributionHandling*>(target.get()))
        handler->onAppOpenAttributionFailure(error);
}

int AttributionDestination::configurationCount() const {
    std::lock_guard lock(mutex_);
    return configurations_;
}

std::vector<AttributionData> AttributionDestination::conversions() const {
    std::lock_guard lock(mutex_);
    return conversions_;
}

}  // namespace InstallAttribution
