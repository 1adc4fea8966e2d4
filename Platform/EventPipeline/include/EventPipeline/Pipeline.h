// Pipeline: the analytics pipeline. It makes events with the standard envelope, runs them through
// its steps, keeps them in a durable queue on disk and sends them in batches to its collector.
//
// Every event a call makes has reached the queue file (one append) before the call returns, so a
// process killed at any moment loses nothing that was queued; a line torn by the kill is skipped
// when the queue is read again. A full batch is synced to disk on the background queue, so callers
// never wait for the disk. Batches go to the collector on a background queue: at `flush()`,
// once `flushAt` events are queued, and every `flushInterval`. A 2xx answer that arrives whole
// removes the batch; a 413 splits it in two (a single event is dropped); another 4xx than 429 drops
// it with a warning; 429, 5xx, answers cut off and connection failures keep it. A batch that fails
// does not hold back the batches after it, unless the collector as a whole is failing (no answer,
// 429, a Retry-After, two failures in a row): then no batch is sent before an exponential back-off
// with jitter on the configured scheduler, or the wait the collector asked for, has passed, and the
// wait is saved in the storage folder for the pipelines started there after it. A batch the collector
// fails with a 5xx while it takes others waits a back-off of its own (saved there too) and is sent
// again after it, as often as it takes; only the queue's cap ever drops it. Nothing is sent until the
// pipeline is running: once the settings request has finished (answered or not), or at once when a
// step asks to resume processing.
//
// The identity (anonymous id, user id, traits) is kept in the storage folder and restored when a
// pipeline starts there again. The storage folder and the queue's are folders of the user's data
// (`FileManager::openDataFolder`), opened once and used as judged then; where one is not the
// user's own, nothing is kept on disk (the log says so). Thread-safe; calls never wait for the
// network.
//
//   auto pipeline = EventPipeline::Pipeline::create({.writeKey = key});
//   pipeline->add(std::make_shared<MyStep>());
//   pipeline->track("Lesson Started", Dictionary{{"lessonId", "42"}});
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EventPipeline/Configuration.h"
#include "EventPipeline/Event.h"
#include "EventPipeline/Plugin.h"

namespace EventPipeline {

// Changes the event a call makes before it enters the steps (e.g. options merged into its context).
using Enrichment = std::function<std::optional<Event>(std::optional<Event>)>;

// What one round of sending did.
struct FlushReport {
    unsigned sentBatches = 0;     // answered 2xx and removed
    unsigned droppedBatches = 0;  // refused with a 4xx other than 429 and removed
    unsigned keptBatches = 0;     // still queued (a failure to retry later, or not running yet)
};

class Pipeline : public std::enable_shared_from_this<Pipeline> {
public:
    // Makes a pipeline: restores its identity and queue from the storage folder, applies the cached
    // (else default) settings, asks the settings endpoint for fresh ones and starts the timer.
    static std::shared_ptr<Pipeline> create(Configuration configuration);
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    const Configuration& configuration() const;
    // The folder holding the queue, identity and settings.
    const std::string& storageDirectory() const;

    // Identity.
    std::string anonymousId() const;
    std::optional<std::string> userId() const;
    std::optional<Foundation::AnyValue::Dictionary> traits() const;

    // Event calls. `enrichment` runs on the new event before the steps.
    void track(const std::string& name, std::optional<Foundation::AnyValue::Dictionary> properties = std::nullopt,
               Enrichment enrichment = nullptr);
    void screen(const std::string& title, std::optional<std::string> category = std::nullopt,
                std::optional<Foundation::AnyValue::Dictionary> properties = std::nullopt,
                Enrichment enrichment = nullptr);
    // Sets the user id (when given) and replaces the stored traits (when given), then queues an
    // identify event.
    void identify(std::optional<std::string> userId,
                  std::optional<Foundation::AnyValue::Dictionary> traits = std::nullopt);
    // Queues an alias event from the current identity to `newId`, which becomes the user id.
    void alias(const std::string& newId);
    void group(const std::string& groupId, std::optional<Foundation::AnyValue::Dictionary> traits = std::nullopt);
    // Forgets the user id and traits, takes a new anonymous id and resets every step.
    void reset();

    // Sends what is queued now, unless a back-off is under way (its end sends); `completion`, if any,
    // runs on a background thread once this round has finished (at once during a back-off).
    void flush(std::function<void(FlushReport)> completion = nullptr);

    // Steps. `add` configures the step, hands it the current settings (initial) and returns it.
    std::shared_ptr<Plugin> add(std::shared_ptr<Plugin> plugin);
    void remove(const std::shared_ptr<Plugin>& plugin);
    // Returns the steps in running order (kind order, then order of adding).
    std::vector<std::shared_ptr<Plugin>> plugins() const;
    // Returns the first destination with `key`, or null.
    std::shared_ptr<DestinationPlugin> find(const std::string& key) const;

    // The settings in effect.
    Settings settings() const;

    // Offers `activity` to every step that takes user activities, in running order.
    void continueUserActivity(const std::shared_ptr<Foundation::NSUserActivity>& activity);
    // Tells every step that handles remote-notification failures.
    void failedToRegisterForRemoteNotifications(const std::shared_ptr<const Foundation::Error>& error);

    // Holds sending until the same step resumes.
    void pauseEventProcessing(const std::shared_ptr<Plugin>& plugin);
    // Ends that hold; also ends the wait for settings, so queued and new events flow at once.
    void resumeEventProcessing(const std::shared_ptr<Plugin>& plugin);
    // Returns whether the pipeline sends.
    bool isRunning() const;
    // Waits until the pipeline sends (its settings request has finished and no step holds it), at
    // most `timeout`; returns whether it does.
    bool waitUntilRunning(std::chrono::milliseconds timeout) const;

    // Returns how many events are queued on disk (closed batches and the one being filled).
    std::size_t queuedEventCount() const;

    struct Impl;

private:
    explicit Pipeline(Configuration configuration);
    void start();
    std::shared_ptr<Impl> impl_;
};

}  // namespace EventPipeline
