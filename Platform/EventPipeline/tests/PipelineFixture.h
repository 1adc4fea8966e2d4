// The pipeline tests' fixture: a temporary system root, a loopback collector, a manual scheduler
// and clock, captured log lines, and steps that record what they see.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Collector.h"
#include "Dispatch/Scheduler.h"
#include "EventPipeline/Pipeline.h"
#include "Foundation/Clock.h"
#include "TestSupport/TemporarySystemRoot.h"

namespace EventPipelineTesting {

using EventPipeline::Event;
using EventPipeline::Plugin;
using EventPipeline::PluginType;
using Foundation::AnyValue;

// A step of a given kind that notes its name in `journal` and may change or drop events.
class JournalStep final : public Plugin {
public:
    JournalStep(PluginType type, std::string name, std::shared_ptr<std::vector<std::string>> journal,
                std::function<std::optional<Event>(Event)> change = nullptr)
        : type_(type), name_(std::move(name)), journal_(std::move(journal)), change_(std::move(change)) {}
    PluginType type() const override { return type_; }
    std::optional<Event> execute(std::optional<Event> event) override {
        journal_->push_back(name_);
        if (event && change_) return change_(std::move(*event));
        return event;
    }

private:
    PluginType type_;
    std::string name_;
    std::shared_ptr<std::vector<std::string>> journal_;
    std::function<std::optional<Event>(Event)> change_;
};

// A destination that keeps every event it receives.
class RecordingDestination final : public EventPipeline::DestinationPlugin {
public:
    std::string key() const override { return "Recorder"; }
    std::optional<Event> execute(std::optional<Event> event) override {
        std::lock_guard lock(mutex);
        if (event) events.push_back(*event);
        return event;
    }
    void update(const EventPipeline::Settings& settings, EventPipeline::UpdateType type) override {
        std::lock_guard lock(mutex);
        updates.emplace_back(settings, type);
    }
    std::mutex mutex;
    std::vector<Event> events;
    std::vector<std::pair<EventPipeline::Settings, EventPipeline::UpdateType>> updates;
};

// A utility step on whose behalf tests start the pipeline at once.
class Unblocker final : public Plugin {
public:
    PluginType type() const override { return PluginType::utility; }
};

class PipelineFixture : public ::testing::Test {
public:
    static constexpr const char* writeKey = "wkSecretKey0123456789";

protected:
    EventPipeline::Configuration configuration() {
        EventPipeline::Configuration c;
        c.writeKey = writeKey;
        c.apiHost = collector.host();
        c.cdnHost = collector.host();
        c.storageDirectory = root.pathString() + "/store";
        c.flushAt = 0;
        c.scheduler = scheduler;
        c.clock = clock;
        c.logHandler = [this](EventPipeline::LogLevel, const std::string& line) {
            std::lock_guard lock(logMutex);
            logLines.push_back(line);
        };
        return c;
    }

    // Makes a pipeline and waits until it runs (its settings request has been answered).
    std::shared_ptr<EventPipeline::Pipeline> started(EventPipeline::Configuration c) {
        auto pipeline = EventPipeline::Pipeline::create(std::move(c));
        EXPECT_TRUE(pipeline->waitUntilRunning(std::chrono::seconds(20)));
        return pipeline;
    }
    std::shared_ptr<EventPipeline::Pipeline> started() { return started(configuration()); }

    // Flushes and waits for the round to finish.
    static EventPipeline::FlushReport flushed(EventPipeline::Pipeline& pipeline) {
        auto done = std::make_shared<std::promise<EventPipeline::FlushReport>>();
        auto result = done->get_future();
        pipeline.flush([done](EventPipeline::FlushReport report) { done->set_value(report); });
        EXPECT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        return result.get();
    }

    // Moves the clock and the scheduler on together, as time passes for a process.
    void pass(std::chrono::milliseconds duration) {
        clock->advance(std::chrono::duration<double>(duration).count());
        scheduler->advance(duration);
    }

    std::vector<std::string> logs() {
        std::lock_guard lock(logMutex);
        return logLines;
    }

    TestSupport::TemporarySystemRoot root;
    Collector collector;
    std::shared_ptr<Dispatch::ManualScheduler> scheduler = std::make_shared<Dispatch::ManualScheduler>();
    std::shared_ptr<Foundation::ManualClock> clock =
        std::make_shared<Foundation::ManualClock>(Foundation::Date::withTimeIntervalSince1970(1'797'000'000.25));
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

}  // namespace EventPipelineTesting
