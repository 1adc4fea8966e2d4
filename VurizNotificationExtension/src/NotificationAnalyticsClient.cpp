// The notification extension's analytics client: the system's pipeline client.
#include "VurizNotificationExtension/NotificationAnalyticsClient.h"

#include <iostream>

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/ProcessInfo.h"
#include "UserNotifications/ExtensionActivity.h"
#include "VurizAnalytics/SegmentAnalyticsClient.hpp"

namespace VurizNotificationExtension {

namespace {

class DroppingClient final : public NotificationAnalyticsClient {
public:
    void track(const std::string&, const std::optional<Foundation::AnyValue::Dictionary>&) override {}
    void flush() override {}
};

class SegmentClient final : public NotificationAnalyticsClient {
public:
    explicit SegmentClient(std::shared_ptr<VurizAnalytics::SegmentAnalyticsClient> client)
        : client_(std::move(client)) {}

    void track(const std::string& name, const std::optional<Foundation::AnyValue::Dictionary>& properties) override {
        client_->track(name, properties, std::nullopt);
    }

    // The client's flush, with the end of the round kept as an activity of the extension.
    void flush() override {
        auto activity = UserNotifications::ExtensionActivity::begin("analytics flush");
        client_->analytics()->flush([activity](EventPipeline::FlushReport) { activity->end(); });
    }

    const std::shared_ptr<VurizAnalytics::SegmentAnalyticsClient>& client() const { return client_; }

private:
    std::shared_ptr<VurizAnalytics::SegmentAnalyticsClient> client_;
};

}  // namespace

std::shared_ptr<NotificationAnalyticsClient> makeSegmentAnalyticsClient(
    const NotificationAnalyticsConfiguration& configuration) {
    const std::string writeKey =
        VurizAnalytics::SegmentAnalyticsClient::writeKey(configuration.environment, configuration.market);
    if (writeKey.empty()) return std::make_shared<DroppingClient>();
    // The queue keeps the learner's events: only in folders of the user's own (another user could
    // otherwise read them, or put events, or an identity, of theirs in their place).
    const std::string bundle = Foundation::Bundle::main()->bundleIdentifier().value_or("VurizNotificationExtension");
    // Each write key keeps its own queue, identity and settings: an event never leaves under the key
    // (and to the collector) of a market other than the one it was tracked in.
    const std::string storage = Foundation::FileManager::defaultManager().systemRoot() + "/Library/Caches/" + bundle +
                                "/EventPipeline/" + EventPipeline::storageFolderName(writeKey);
    // (A folder that cannot be made is the pipeline's to report, event by event, as for a full disk.)
    if (const auto error = Foundation::FileManager::defaultManager().createDataFolder(storage);
        error == Foundation::FileManager::notUsersOwnFolderError()) {
        std::cerr << "analytics: the events of this push are not recorded: cannot use the folder " << storage << ": "
                  << error.message() << '\n';
        return std::make_shared<DroppingClient>();
    }
    VurizAnalytics::SegmentAnalyticsClient::Options options;
    options.environment = configuration.environment;
    options.market = configuration.market;
    options.trackApplicationLifecycleEvents = configuration.trackApplicationLifecycleEvents
                                                  ? VurizAnalytics::ApplicationLifecycleEvents::track
                                                  : VurizAnalytics::ApplicationLifecycleEvents::ignore;
    options.advertisingIdProvider = [] { return std::optional<std::string>(); };
    options.startProcessing = configuration.startProcessingImmediately ? VurizAnalytics::ProcessingStart::immediately
                                                                       : VurizAnalytics::ProcessingStart::whenReady;
    options.addsFirebaseIntegrations = VurizAnalytics::AppAnalyticsIntegration::omit;
    const bool global = configuration.market == VurizEnvironment::Market::global;
    options.adjustConfiguration = [global, storage](EventPipeline::Configuration& pipeline) {
        // The variables stand in for the global collector; the China collector is a service key.
        const auto& process = Foundation::ProcessInfo::processInfo();
        if (auto host = process.environmentValue(analyticsAPIHostVariable); host && global) {
            pipeline.apiHost = *host;
            pipeline.defaultSettings = EventPipeline::defaultSettings(*host);
        }
        if (auto host = process.environmentValue(analyticsCDNHostVariable); host && global) pipeline.cdnHost = *host;
        pipeline.flushInterval = std::chrono::milliseconds(0);  // the service flushes after every event
        pipeline.requestTimeout = 10;
        pipeline.storageDirectory = storage;
        // Every round keeps the process alive until it ends, the one a saved back-off's end starts
        // too: a host ending mid-round would leave a delivered batch to be sent again. A round that
        // would start as the host ends starts not at all, and leaves its batches to the next process.
        pipeline.holdForRound = [] {
            return std::shared_ptr<void>(UserNotifications::ExtensionActivity::beginUnlessEnding("analytics round"));
        };
        pipeline.logHandler = [](EventPipeline::LogLevel level, const std::string& message) {
            if (level == EventPipeline::LogLevel::warning || level == EventPipeline::LogLevel::error) {
                std::cerr << "analytics: " << message << '\n';
            }
        };
    };
    return std::make_shared<SegmentClient>(VurizAnalytics::SegmentAnalyticsClient::create(std::move(options)));
}

std::shared_ptr<VurizAnalytics::SegmentAnalyticsClient> segmentClientOf(const NotificationAnalyticsClient& client) {
    if (const auto* segment = dynamic_cast<const SegmentClient*>(&client)) return segment->client();
    return nullptr;
}

}  // namespace VurizNotificationExtension
