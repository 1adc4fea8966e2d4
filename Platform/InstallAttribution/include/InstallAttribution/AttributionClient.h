// AttributionClient: the install-attribution service's client, and the delegate interfaces through
// which it reports what the service attributed the install or an app open to.
//
// One client per process (`shared()`; tests make their own). It has an installation id (a text
// that identifies this install to the service, empty until the service has answered), a delegate
// held weakly, a debug-logging switch, and the account it was started with. The conversion
// callbacks are required of every delegate; the app-open callbacks are optional: a delegate that
// also implements `AppOpenAttributionHandling` receives them. Thread-safe; callbacks run on the
// caller's thread.
//
//   client->setDelegate(myDelegate);
//   client->start({.developerKey = key, .appId = "123456789"});
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Foundation/AnyValue.h"

namespace Foundation {
class Error;
}

namespace InstallAttribution {

// Attribution data as the service reports it.
using AttributionData = Foundation::AnyValue::Dictionary;

// Receives the install's conversion data.
class ConversionDelegate {
public:
    virtual ~ConversionDelegate() = default;
    // The service attributed the install.
    virtual void onConversionDataSuccess(const AttributionData& data) = 0;
    // The service could not attribute the install.
    virtual void onConversionDataFail(const std::shared_ptr<const Foundation::Error>& error) = 0;
};

// The optional part of a delegate: app opens attributed to a link.
class AppOpenAttributionHandling {
public:
    virtual ~AppOpenAttributionHandling() = default;
    virtual void onAppOpenAttribution(const AttributionData& data) = 0;
    virtual void onAppOpenAttributionFailure(const std::shared_ptr<const Foundation::Error>& error) = 0;
};

// Receives deep links the service resolved.
class DeepLinkDelegate {
public:
    virtual ~DeepLinkDelegate() = default;
    virtual void didResolveDeepLink(const AttributionData& result) = 0;
};

// The account the client reports to.
struct AttributionAccount {
    std::string developerKey;  // a credential: never logged
    std::string appId;         // the application's store identifier

    friend bool operator==(const AttributionAccount&, const AttributionAccount&) = default;
};

class AttributionClient {
public:
    // Returns the process's client.
    static std::shared_ptr<AttributionClient> shared();
    AttributionClient() = default;

    // Returns the installation id; empty until known.
    std::string installationId() const;
    // Sets the installation id (the service's answer; tests).
    void setInstallationId(std::string id);

    // Returns the delegate, or null when none is set or it is gone.
    std::shared_ptr<ConversionDelegate> delegate() const;
    // Replaces the delegate (held weakly).
    void setDelegate(const std::shared_ptr<ConversionDelegate>& delegate);

    bool isDebug() const;
    void setDebug(bool debug);

    // Starts reporting for `account`; a later start replaces it.
    void start(AttributionAccount account);
    // Returns the account started with, or none.
    std::optional<AttributionAccount> account() const;

    // Delivers a service answer to the delegate (tests play the service).
    void deliverConversionData(const AttributionData& data) const;
    void deliverConversionFailure(const std::shared_ptr<const Foundation::Error>& error) const;
    void deliverAppOpenAttribution(const AttributionData& data) const;
    void deliverAppOpenAttributionFailure(const std::shared_ptr<const Foundation::Error>& error) const;

private:
    mutable std::mutex mutex_;
    std::string installationId_;
    std::weak_ptr<ConversionDelegate> delegate_;
    bool debug_ = false;
    std::optional<AttributionAccount> account_;
};

}  // namespace InstallAttribution
