// PipelineHarness: a pipeline in a temporary system root that sends nowhere (its collector is a
// loopback port that refuses every connection), with a destination that records every event the
// steps let through.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Dispatch/Scheduler.h"
#include "EventPipeline/Pipeline.h"
#include "TestSupport/RefusingPort.h"
#include "TestSupport/TemporarySystemRoot.h"

namespace VurizAnalytics::testing {

class RecordingDestination final : public EventPipeline::DestinationPlugin {
public:
    std::string key() const override { return "Recorder"; }
    std::optional<EventPipeline::Event> execute(std::optional<EventPipeline::Event> event) override {
        std::lock_guard lock(mutex_);
        if (event) events_.push_back(*event);
        return event;
    }
    std::vector<EventPipeline::Event> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    EventPipeline::Event last() const {
        std::lock_guard lock(mutex_);
        return events_.back();
    }

private:
    mutable std::mutex mutex_;
    std::vector<EventPipeline::Event> events_;
};

// The unreachable collector: a loopback port that refuses every connection at once. It is held for
// the whole program, since a pipeline's request may still be under way when its test has ended
// (a pipeline that goes never waits for the network): such a request is refused too, and never
// reaches a server another test later starts on a port given back.
inline std::string unreachableCollector() {
    static const TestSupport::RefusingPort port;
    return port.hostAndPort() + "/v1";
}

// Points a pipeline configuration at the temporary root, an unreachable collector and a manual
// scheduler, so nothing is sent and no timer runs by itself.
inline void isolate(EventPipeline::Configuration& configuration, const TestSupport::TemporaryFolder& root,
                    const std::shared_ptr<Dispatch::ManualScheduler>& scheduler) {
    if (configuration.writeKey.empty()) configuration.writeKey = "testWriteKey";
    configuration.apiHost = unreachableCollector();
    configuration.cdnHost = unreachableCollector();
    configuration.storageDirectory = root.pathString() + "/pipeline";
    configuration.flushAt = 0;
    configuration.scheduler = scheduler;
    configuration.logHandler = [](EventPipeline::LogLevel, const std::string&) {};
}

struct PipelineHarness {
    PipelineHarness() {
        EventPipeline::Configuration configuration;
        isolate(configuration, root, scheduler);
        pipeline = EventPipeline::Pipeline::create(std::move(configuration));
        pipeline->add(recorder);
    }

    TestSupport::TemporarySystemRoot root;
    std::shared_ptr<Dispatch::ManualScheduler> scheduler = std::make_shared<Dispatch::ManualScheduler>();
    std::shared_ptr<RecordingDestination> recorder = std::make_shared<RecordingDestination>();
    std::shared_ptr<EventPipeline::Pipeline> pipeline;
};

}  // namespace VurizAnalytics::testing
