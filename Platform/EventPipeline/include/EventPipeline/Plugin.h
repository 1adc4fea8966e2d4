// Plugin: a step of the pipeline, and the optional abilities a step may add.
//
// Every event passes the steps by kind: before, then enrichment (each may change the event or drop
// it by answering none), then every destination (each gets its own copy; what it answers goes
// nowhere), then after. Utility steps see no events. Steps of one kind run in the order they were
// added. The pipeline owns its steps; a step reaches the pipeline only through the weak reference
// set by `configure`, so it never keeps the pipeline alive.
//
// `execute` is the event hook; by default it hands the event to the hook of its kind (identify,
// track, screen, group, alias), which by default passes it on unchanged. A step that also takes
// user activities or remote-notification failures implements `UserActivityHandling` or
// `RemoteNotificationsHandling` as well. Steps may be called from any thread.
//
//   class Stamp final : public EventPipeline::Plugin {
//       PluginType type() const override { return PluginType::enrichment; }
//       std::optional<Event> track(Event e) override { e.properties->emplace("stamped", true); return e; }
//   };
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "EventPipeline/Event.h"
#include "EventPipeline/Settings.h"

namespace Foundation {
class Error;
class NSUserActivity;
}  // namespace Foundation

namespace EventPipeline {

class Pipeline;

enum class PluginType { before, enrichment, destination, after, utility };

// Whether settings are the first the step sees (at start, or when it is added) or a later refresh.
enum class UpdateType { initial, refresh };

class Plugin {
public:
    virtual ~Plugin() = default;

    virtual PluginType type() const = 0;
    // Returns the pipeline the step was added to, or null when there is none (any more).
    std::shared_ptr<Pipeline> analytics() const;

    // Called when the step is added; stores the weak reference.
    virtual void configure(const std::shared_ptr<Pipeline>& analytics);
    // Called with the settings in effect when the step is added (initial) and after each refresh.
    virtual void update(const Settings& settings, UpdateType type);
    // The event hook: no event gives none; otherwise the hook of the event's kind.
    virtual std::optional<Event> execute(std::optional<Event> event);
    virtual std::optional<Event> identify(Event event) { return event; }
    virtual std::optional<Event> track(Event event) { return event; }
    virtual std::optional<Event> screen(Event event) { return event; }
    virtual std::optional<Event> group(Event event) { return event; }
    virtual std::optional<Event> alias(Event event) { return event; }
    // Called when the step is removed or the pipeline goes away.
    virtual void shutdown() {}
    // Called by the pipeline's flush.
    virtual void flush() {}
    // Called by the pipeline's reset.
    virtual void reset() {}

protected:
    Plugin() = default;

private:
    mutable std::mutex mutex_;
    std::weak_ptr<Pipeline> analytics_;
};

// A step that delivers events somewhere; its key names its entry in the settings and in an
// event's "integrations".
class DestinationPlugin : public Plugin {
public:
    PluginType type() const final { return PluginType::destination; }
    virtual std::string key() const = 0;
};

// A step that is offered the user activities the app is asked to continue.
class UserActivityHandling {
public:
    virtual ~UserActivityHandling() = default;
    virtual void continueUserActivity(const std::shared_ptr<Foundation::NSUserActivity>& activity) = 0;
};

// A step that is told when registering for remote notifications failed.
class RemoteNotificationsHandling {
public:
    virtual ~RemoteNotificationsHandling() = default;
    virtual void failedToRegisterForRemoteNotifications(const std::shared_ptr<const Foundation::Error>& error) = 0;
};

}  // namespace EventPipeline
