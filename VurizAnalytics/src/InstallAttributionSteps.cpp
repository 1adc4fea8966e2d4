/*
 * Adds advertising and AppsFlyer identifiers to the device context of events, relays attribution
 * callbacks and holds back user activities. Both plugins return the event unchanged when they have
 * no identifier. The multicast delegate sets itself up once from a settings update, installs
 * itself on the client and then relays callbacks to whichever recipients are still alive. The gate
 * keeps activities between arm and open.
 */
#include "VurizAnalytics/InstallAttributionSteps.hpp"

#include <string_view>

#include "AdSupport/ASIdentifierManager.h"

namespace VurizAnalytics {

using EventPipeline::Event;
using Foundation::AnyValue;

std::optional<Event> AdvertisingIdPlugin::execute(std::optional<Event> event) {
    if (!event) return event;
    auto identifier = provider_ ? provider_() : std::nullopt;
    // Without an answer the event carries no adTrackingEnabled at all, which differs from
    // reporting false.
    if (!identifier) return event;
    // An empty or zero identifier reports tracking as disabled and adds no advertisingId.
    const bool enabled = !identifier->empty() && *identifier != AdSupport::zeroAdvertisingIdentifier;
    AnyValue::Dictionary entries{{"adTrackingEnabled", enabled}};
    if (enabled) entries.emplace("advertisingId", *identifier);
    return detail::settingDeviceEntries(std::move(*event), entries);
}

// With no provider given, the shared client is asked at lookup time, not during construction.
AppsFlyerIdPlugin::AppsFlyerIdPlugin(CachedIdentifier::Provider appsFlyerIdProvider)
    : cache_(appsFlyerIdProvider ? std::move(appsFlyerIdProvider) : CachedIdentifier::Provider([] {
          return std::optional<std::string>(InstallAttribution::AttributionClient::shared()->installationId());
      })) {}

std::optional<Event> AppsFlyerIdPlugin::execute(std::optional<Event> event) {
    if (!event) return event;
    auto id = cache_.lookup();
    if (!id) return event;
    return detail::settingDeviceEntries(std::move(*event), {{"appsFlyerId", *id}});
}

AppsFlyerMulticastDelegate::AppsFlyerMulticastDelegate(
    std::weak_ptr<InstallAttribution::ConversionDelegate> hostDelegate,
    std::weak_ptr<InstallAttribution::AttributionDestination> destination, std::function<void()> onAppsFlyerConfigured,
    std::shared_ptr<InstallAttribution::AttributionClient> client)
    : hostDelegate_(std::move(hostDelegate)),
      destination_(std::move(destination)),
      onAppsFlyerConfigured_(std::move(onAppsFlyerConfigured)),
      client_(client ? std::move(client) : InstallAttribution::AttributionClient::shared()) {}

void AppsFlyerMulticastDelegate::update(const EventPipeline::Settings& settings, EventPipeline::UpdateType type) {
    configureIfNeeded(settings, type);
}

void AppsFlyerMulticastDelegate::configureIfNeeded(const EventPipeline::Settings& settings,
                                                   EventPipeline::UpdateType updateType) {
    if (isConfigured_.load()) return;
    // These two exits come before the claim, so an update without a live destination or an account
    // uses nothing up and a later one can still configure.
    auto destination = destination_.lock();
    if (!destination) return;
    if (!InstallAttribution::AttributionDestination::account(settings)) return;
    // Only one update may go on from here, even when two arrive at once.
    bool expected = false;
    if (!claimed_.compare_exchange_strong(expected, true)) return;
    // A refresh is replayed to the destination as an initial update before the client's delegate
    // is read, so a delegate set during that call is taken into account below.
    if (updateType == EventPipeline::UpdateType::refresh)
        destination->update(settings, EventPipeline::UpdateType::initial);
    // This must be read before setDelegate replaces it. The destination gets forwarded callbacks
    // only if it was the client's delegate at this point.
    const auto current = client_->delegate();
    forwardsToDestination_.store(
        current != nullptr && current.get() == static_cast<InstallAttribution::ConversionDelegate*>(destination.get()));
    client_->setDebug(false);
    // The object must be owned by a shared_ptr; otherwise the lock yields null and it is not
    // installed as delegate.
    if (auto self = weak_from_this().lock()) client_->setDelegate(std::static_pointer_cast<ConversionDelegate>(self));
    isConfigured_.store(true);
    if (onAppsFlyerConfigured_) onAppsFlyerConfigured_();
}

// Locks the weak pointers into shared ones, so recipients stay alive while the caller loops over
// them. The host comes first.
std::vector<std::shared_ptr<InstallAttribution::ConversionDelegate>> AppsFlyerMulticastDelegate::currentRecipients()
    const {
    std::vector<std::shared_ptr<InstallAttribution::ConversionDelegate>> recipients;
    if (auto host = hostDelegate_.lock()) recipients.push_back(std::move(host));
    if (forwardsToDestination_.load()) {
        if (auto destination = destination_.lock()) recipients.push_back(std::move(destination));
    }
    return recipients;
}

void AppsFlyerMulticastDelegate::onConversionDataSuccess(const InstallAttribution::AttributionData& data) {
    for (const auto& recipient : currentRecipients()) recipient->onConversionDataSuccess(data);
}

void AppsFlyerMulticastDelegate::onConversionDataFail(const std::shared_ptr<const Foundation::Error>& error) {
    for (const auto& recipient : currentRecipients()) recipient->onConversionDataFail(error);
}

void AppsFlyerMulticastDelegate::onAppOpenAttribution(const InstallAttribution::AttributionData& data) {
    for (const auto& recipient : currentRecipients()) {
        // App-open callbacks belong to a separate interface, so recipients that don't implement it
        // are skipped.
        if (auto* handler = dynamic_cast<InstallAttribution::AppOpenAttributionHandling*>(recipient.get())) {
            handler->onAppOpenAttribution(data);
        }
    }
}

void AppsFlyerMulticastDelegate::onAppOpenAttributionFailure(const std::shared_ptr<const Foundation::Error>& error) {
    for (const auto& recipient : currentRecipients()) {
        if (auto* handler = dynamic_cast<InstallAttribution::AppOpenAttributionHandling*>(recipient.get())) {
            handler->onAppOpenAttributionFailure(error);
        }
    }
}

void AppsFlyerUserActivityGate::arm() {
    std::lock_guard lock(mutex_);
    // Arming again while waiting keeps what is already held, and arming after open has no effect.
    if (state_ == State::inactive) {
        state_ = State::waiting;
        held_.clear();
    }
}

// True means the gate has kept the activity and open will return it; false, before arming or after
// opening, leaves it to the caller.
bool AppsFlyerUserActivityGate::holdIfWaiting(const Activity& activity) {
    std::lock_guard lock(mutex_);
    if (state_ != State::waiting) return false;
    held_.push_back(activity);
    return true;
}

std::vector<AppsFlyerUserActivityGate::Activity> AppsFlyerUserActivityGate::open() {
    std::lock_guard lock(mutex_);
    if (state_ != State::waiting) return {};
    state_ = State::ready;
    // The exchange empties held_, so activities are handed out once, in order of arrival, and a
    // second open returns nothing.
    return std::exchange(held_, {});
}

AppsFlyerUserActivityGate::State AppsFlyerUserActivityGate::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

}  // namespace VurizAnalytics
