// AttributionDestination: the install-attribution service's destination in the analytics pipeline.
//
// Its settings entry (under `destinationKey`) names the account: "appsFlyerDevKey" and "appleAppID",
// both non-empty texts. On an initial settings update with a complete entry it makes itself the
// client's delegate and starts the client, unless it was made for manual start. It is a conversion
// delegate too: it keeps the attribution data it receives and hands it on to its own conversion
// delegate, if any. Events pass through it unchanged. Thread-safe.
//
//   auto destination = std::make_shared<AttributionDestination>(AttributionDestination::Options{});
//   pipeline->add(destination);
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "EventPipeline/Plugin.h"
#include "InstallAttribution/AttributionClient.h"

namespace InstallAttribution {

// Whether the destination starts the client itself once configured.
enum class StartMode { automatic, manual };

class AttributionDestination final : public EventPipeline::DestinationPlugin,
                                     public ConversionDelegate,
                                     public AppOpenAttributionHandling,
                                     public std::enable_shared_from_this<AttributionDestination> {
public:
    static constexpr const char* destinationKey = "Install Attribution";

    struct Options {
        std::weak_ptr<ConversionDelegate> conversionDelegate;
        std::weak_ptr<DeepLinkDelegate> deepLinkDelegate;
        StartMode startMode = StartMode::automatic;
        // Null: `AttributionClient::shared()`.
        std::shared_ptr<AttributionClient> client;
    };

    explicit AttributionDestination(Options options);

    std::string key() const override { return destinationKey; }
    void update(const EventPipeline::Settings& settings, EventPipeline::UpdateType type) override;

    void onConversionDataSuccess(const AttributionData& data) override;
    void onConversionDataFail(const std::shared_ptr<const Foundation::Error>& error) override;
    void onAppOpenAttribution(const AttributionData& data) override;
    void onAppOpenAttributionFailure(const std::shared_ptr<const Foundation::Error>& error) override;

    // Returns the account decoded from an entry, or none when a key is missing, not text or empty.
    static std::optional<AttributionAccount> account(const EventPipeline::Settings& settings);

    const std::shared_ptr<AttributionClient>& client() const { return client_; }
    // Returns how many initial settings updates with a complete entry it saw.
    int configurationCount() const;
    // Returns the conversion data received, in order.
    std::vector<AttributionData> conversions() const;
    std::shared_ptr<DeepLinkDelegate> deepLinkDelegate() const { return deepLinkDelegate_.lock(); }

private:
    std::weak_ptr<ConversionDelegate> conversionDelegate_;
    std::weak_ptr<DeepLinkDelegate> deepLinkDelegate_;
    StartMode startMode_;
    std::shared_ptr<AttributionClient> client_;
    mutable std::mutex mutex_;
    int configurations_ = 0;
    std::vector<AttributionData> conversions_;
};

}  // namespace InstallAttribution
