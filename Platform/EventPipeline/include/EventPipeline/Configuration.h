// Configuration: what a pipeline is created with.
//
// Only the write key is required. The hosts are "host[:port][/path]" without a scheme: events go to
// "https://<apiHost>/batch", settings come from "https://<cdnHost>/projects/<writeKey>/settings".
// Plain http is used only for loopback hosts (127.0.0.1, localhost, [::1]), which is what tests
// point at. The write key is a secret: the pipeline never writes it to a log line or a file name.
//
//   EventPipeline::Configuration configuration{.writeKey = key};
//   configuration.flushAt = 20;
//   auto pipeline = EventPipeline::Pipeline::create(configuration);
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "EventPipeline/Settings.h"

namespace Dispatch {
class Scheduler;
}
namespace Foundation {
class Clock;
}

namespace EventPipeline {

// The pipeline's own hosts, used unless the configuration names others.
inline constexpr std::string_view defaultAPIHost = "events.vuriz.app/v1";
inline constexpr std::string_view defaultCDNHost = "events-cdn.vuriz.app/v1";

// Which application lifecycle events the pipeline records itself.
enum class LifecycleEvents {
    all,   // installed or updated and opened at start, then backgrounded and opened as the app moves
    none,  // none of them
};

// Makes the anonymous ids of the pipeline: asked whenever it needs a new one (first start, reset).
class AnonymousIdGenerator {
public:
    virtual ~AnonymousIdGenerator() = default;
    virtual std::string nextAnonymousId() = 0;
};

// Answers a new random UUID each time (upper-case 8-4-4-4-12 form).
class RandomAnonymousIdGenerator final : public AnonymousIdGenerator {
public:
    std::string nextAnonymousId() override;
};

enum class LogLevel { debug, info, warning, error };
// Receives the pipeline's log lines; they never hold the write key.
using LogHandler = std::function<void(LogLevel level, const std::string& message)>;

struct Configuration {
    std::string writeKey;
    std::string apiHost{defaultAPIHost};
    std::string cdnHost{defaultCDNHost};
    // The settings used until (and unless) the settings endpoint answers and nothing is cached.
    // None: built from `apiHost` (`defaultSettings(apiHost)`).
    std::optional<Settings> defaultSettings;
    LifecycleEvents trackApplicationLifecycleEvents = LifecycleEvents::none;
    // Null: random UUIDs.
    std::shared_ptr<AnonymousIdGenerator> anonymousIdGenerator;
    // Queued events that make the pipeline send at once; 0 turns the count trigger off.
    unsigned flushAt = 20;
    // Time between automatic sends; zero turns the timer off.
    std::chrono::milliseconds flushInterval = std::chrono::seconds(30);
    // Where the queue, the identity and the cached settings live. None: under the caches of the app
    // group `appGroupIdentifier` (or of the system root when that is none), in a folder named after
    // a hash of the write key.
    std::optional<std::string> storageDirectory;
    std::optional<std::string> appGroupIdentifier;

    // Limits of the queue: a batch holds at most this many events and bytes (as sent); the queue
    // keeps at most `maximumQueueBytes` on disk, dropping the oldest batches beyond it.
    unsigned maximumBatchEvents = 100;
    std::uint64_t maximumBatchBytes = 500 * 1024;
    std::uint64_t maximumQueueBytes = 32ull * 1024 * 1024;
    // Back-off after a failed send: base × 2^(failures − 1), capped, of which a random part up to
    // half is taken off (jitter).
    std::chrono::milliseconds retryBaseDelay = std::chrono::seconds(1);
    std::chrono::milliseconds retryMaximumDelay = std::chrono::minutes(5);
    // Seconds a send or settings request may stay idle.
    double requestTimeout = 30;

    // Timers (flush interval, back-off) run on this scheduler; null: the system scheduler.
    std::shared_ptr<Dispatch::Scheduler> scheduler;
    // Event time stamps come from this clock; null: the system clock.
    std::shared_ptr<Foundation::Clock> clock;
    // Null: lines go to standard error.
    LogHandler logHandler;
    // Called on the pipeline's queue as a round of sends starts (a flush's, the timer's, or the one at
    // the end of a back-off); the round keeps what it returns until it ends, as a host keeps its process
    // alive for work still running. When it returns null (the host is ending the process) the round
    // sends nothing and leaves its batches queued. Null: rounds need nothing held.
    std::function<std::shared_ptr<void>()> holdForRound;
    // A PEM file of authorities to trust instead of the system's (tests of https only).
    std::optional<std::string> certificateAuthorityFile;
};

// Returns the name of the storage folder of a write key: a hash of it, so each key keeps its own
// queue, identity and settings without the key showing in a file name.
std::string storageFolderName(std::string_view writeKey);

// Returns the settings a pipeline falls back to: the collector destination's entry with `apiHost`.
Settings defaultSettings(std::string_view apiHost);

// Returns `text` with every occurrence of `secret` replaced by "<redacted>" (nothing when the
// secret is empty).
std::string redacting(std::string text, std::string_view secret);

}  // namespace EventPipeline
