// The notification extension's analytics client over the analytics pipeline.
#include "VurizNotificationExtension/NotificationAnalyticsClient.h"

#include <iostream>

#include "EventPipeline/Pipeline.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/ProcessInfo.h"
#include "UserNotifications/ExtensionActivity.h"
#include "VurizEnvironment/EnvVal.hpp"

namespace VurizNotificationExtension {

namespace {

using VurizEnvironment::Environment;
using VurizEnvironment::Market;

// A step that lets the pipeline send before its settings have arrived.
class ImmediateStart final : public EventPipeline::Plugin {
public:
    EventPipeline::PluginType type() const override { return EventPipeline::PluginType::utility; }
};

class DroppingClient final : public NotificationAnalyticsClient {
public:
    void track(const std::string&, const std::optional<Foundation::AnyValue::Dictionary>&) override {}
    void flush() override {}
};

class PipelineClient final : public NotificationAnalyticsClient {
public:
    explicit PipelineClient(std::shared_ptr<EventPipeline::Pipeline> pipeline) : pipeline_(std::move(pipeline)) {}

    void track(const std::string& name, const std::optional<Foundation::AnyValue::Dictionary>& properties) override {
        pipeline_->track(name, properties);
    }

    void flush() override {
        auto activity = UserNotifications::ExtensionActivity::begin("analytics flush");
        pipeline_->flush([activity](EventPipeline::FlushReport) { activity->end(); });
    }

    const std::shared_ptr<EventPipeline::Pipeline>& pipeline() const { return pipeline_; }

private:
    std::shared_ptr<EventPipeline::Pipeline> pipeline_;
};

}  // namespace

std::string analyticsWriteKey(Environment environment, Market market) {
    namespace EnvVal = VurizEnvironment::EnvVal;
    if (market == Market::china) {
        switch (environment) {
            case Environment::dev: return EnvVal::serviceKey("analyticsWriteKeyDevChina").value_or("");
            case Environment::staging: return EnvVal::analyticsWriteKeyStagingChina();
            case Environment::production: return EnvVal::analyticsWriteKeyProductionChina();
        }
    }
    switch (environment) {
        case Environment::dev: return EnvVal::analyticsWriteKeyDev();
        case Environment::staging: return EnvVal::analyticsWriteKeyStaging();
        case Environment::production: return EnvVal::analyticsWriteKeyProduction();
    }
    return {};
}

std::shared_ptr<NotificationAnalyticsClient> makePipelineAnalyticsClient(const NotificationAnalyticsConfiguration& configuration) {
    EventPipeline::Configuration pipelineConfiguration;
    pipelineConfiguration.writeKey = analyticsWriteKey(configuration.environment, configuration.market);
    if (pipelineConfiguration.writeKey.empty()) return std::make_shared<DroppingClient>();
    const auto& process = Foundation::ProcessInfo::processInfo();
    if (auto host = process.environmentValue(analyticsAPIHostVariable)) pipelineConfiguration.apiHost = *host;
    if (auto host = process.environmentValue(analyticsCDNHostVariable)) pipelineConfiguration.cdnHost = *host;
    pipelineConfiguration.trackApplicationLifecycleEvents = configuration.trackApplicationLifecycleEvents
                                                                ? EventPipeline::LifecycleEvents::all
                                                                : EventPipeline::LifecycleEvents::none;
    pipelineConfiguration.flushInterval = std::chrono::milliseconds(0);  // the service flushes itself
    pipelineConfiguration.requestTimeout = 10;
    const std::string bundle = Foundation::Bundle::main()->bundleIdentifier().value_or("VurizNotificationExtension");
    pipelineConfiguration.storageDirectory =
        Foundation::FileManager::defaultManager().systemRoot() + "/Library/Caches/" + bundle + "/EventPipeline";
    pipelineConfiguration.logHandler = [](EventPipeline::LogLevel level, const std::string& message) {
        if (level == EventPipeline::LogLevel::warning || level == EventPipeline::LogLevel::error) {
            std::cerr << "analytics: " << message << '\n';
        }
    };
    auto pipeline = EventPipeline::Pipeline::create(std::move(pipelineConfiguration));
    if (configuration.startProcessingImmediately) {
        auto start = pipeline->add(std::make_shared<ImmediateStart>());
        pipeline->resumeEventProcessing(start);
    }
    return std::make_shared<PipelineClient>(std::move(pipeline));
}

std::shared_ptr<EventPipeline::Pipeline> pipelineOf(const NotificationAnalyticsClient& client) {
    if (const auto* pipelineClient = dynamic_cast<const PipelineClient*>(&client)) return pipelineClient->pipeline();
    return nullptr;
}

}  // namespace VurizNotificationExtension
