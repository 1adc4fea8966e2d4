/*
 * Keeps the client's state behind one mutex and forwards service answers to the current delegate.
 * Each delivery first asks delegate() for the target, which releases the mutex on return, so
 * callbacks run unlocked and may call back into the client.
 */
#include "InstallAttribution/AttributionClient.h"

namespace InstallAttribution {

std::shared_ptr<AttributionClient> AttributionClient::shared() {
    // Initialization of a local static is thread-safe, so concurrent first callers get the same
    // client.
    static const auto client = std::make_shared<AttributionClient>();
    return client;
}

std::string AttributionClient::installationId() const {
    std::lock_guard lock(mutex_);
    return installationId_;
}

void AttributionClient::setInstallationId(std::string id) {
    std::lock_guard lock(mutex_);
    installationId_ = std::move(id);
}

std::shared_ptr<ConversionDelegate> AttributionClient::delegate() const {
    std::lock_guard lock(mutex_);
    // Yields null once the delegate's last owner is gone, which the deliveries treat as having no
    // delegate.
    return delegate_.lock();
}

void AttributionClient::setDelegate(const std::shared_ptr<ConversionDelegate>& delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
}

bool AttributionClient::isDebug() const {
    std::lock_guard lock(mutex_);
    return debug_;
}

void AttributionClient::setDebug(bool debug) {
    std::lock_guard lock(mutex_);
    debug_ = debug;
}

void AttributionClient::start(AttributionAccount account) {
    std::lock_guard lock(mutex_);
    // Only records the account, overwriting an earlier one.
    account_ = std::move(account);
}

std::optional<AttributionAccount> AttributionClient::account() const {
    std::lock_guard lock(mutex_);
    return account_;
}

void AttributionClient::deliverConversionData(const AttributionData& data) const {
    if (auto target = delegate()) target->onConversionDataSuccess(data);
}

void AttributionClient::deliverConversionFailure(const std::shared_ptr<const Foundation::Error>& error) const {
    if (auto target = delegate()) target->onConversionDataFail(error);
}

void AttributionClient::deliverAppOpenAttribution(const AttributionData& data) const {
    if (auto* target = dynamic_cast<AppOpenAttributionHandling*>(delegate().get())) target->onAppOpenAttribution(data);
}

void AttributionClient::deliverAppOpenAttributionFailure(const std::shared_ptr<const Foundation::Error>& error) const {
    // This local shares ownership of the delegate until the callback returns; the cast gives null
    // for a delegate without the app-open interface, and the failure is then dropped.
    auto held = delegate();
    if (auto* target = dynamic_cast<AppOpenAttributionHandling*>(held.get()))
        target->onAppOpenAttributionFailure(error);
}

}  // namespace InstallAttribution
