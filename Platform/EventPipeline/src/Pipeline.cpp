// The pipeline's public operations, its running state and the collector destination; each step of
// its work lives in a file of its own (PipelineImpl.h lists them).
#include "EventPipeline/Pipeline.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <chrono>

#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "PipelineImpl.h"
#include "Support.h"

namespace EventPipeline {

using Foundation::AnyValue;

namespace {

// Room left in a batch for the envelope around its events.
constexpr std::uint64_t kEnvelopeBytes = 256;

// How long a closed batch may wait before its records are synced to disk. Most batches are delivered
// (and removed) well within it, and syncing those would only make the disk flush a file about to go;
// the events of the open batch are never synced before it closes, so a batch that waits this long
// is no less safe than the one still being filled. A batch that fails to send is synced at once (off
// the sending queue); one still waiting when the pipeline ends is left to the next pipeline on the
// folder, which syncs every batch it finds. One wake-up syncs every batch closed before it.
constexpr auto kSyncDelay = std::chrono::seconds(1);

// Gives the place of a step's kind in the plugin list, which `add` keeps sorted by it. The return
// after the switch serves only a value outside the enumeration, which then sorts with the
// utilities.
int kindRank(PluginType type) {
    switch (type) {
        case PluginType::before:
            return 0;
        case PluginType::enrichment:
            return 1;
        case PluginType::destination:
            return 2;
        case PluginType::after:
            return 3;
        case PluginType::utility:
            return 4;
    }
    return 4;
}

// Used only when the configuration names no storage directory. An app group whose container is not
// found falls back to the system root without an error.
std::string defaultStorage(const Configuration& config) {
    auto& files = Foundation::FileManager::defaultManager();
    std::string root = files.systemRoot();
    if (config.appGroupIdentifier) {
        if (auto container = files.containerURL(*config.appGroupIdentifier)) root = container->path();
    }
    return root + "/Library/Caches/EventPipeline/" + storageFolderName(config.writeKey);
}

}  // namespace

// The destination that puts events into the queue for the collector.
class CollectorDestination final : public DestinationPlugin {
public:
    explicit CollectorDestination(std::weak_ptr<Pipeline::Impl> impl) : impl_(std::move(impl)) {}
    std::string key() const override { return std::string(detail::collectorKey); }
    // The pipeline hands events to its queue itself (`Impl::process`); this runs only when a caller
    // executes the step directly.
    std::optional<Event> execute(std::optional<Event> event) override {
        // The event is returned unchanged, so queueing it does not take it from whoever runs the
        // step. An empty one passes through and is not queued.
        if (!event) return event;
        if (auto impl = impl_.lock()) impl->enqueue(*event);
        return event;
    }

private:
    // Weak because the `Impl` holds this step in its plugin list: a shared pointer back would keep
    // both alive for good.
    std::weak_ptr<Pipeline::Impl> impl_;
};

// Running state ----------------------------------------------------------------------------------

bool Pipeline::Impl::isRunning() const {
    std::lock_guard lock(runMutex);
    return !waitingForSettings && paused.empty();
}

// Goes on only when no plugin is left in `paused`: with two plugins pausing, the first resume
// returns early and the second flushes and wakes the waiters. The flush runs after the lock is
// released, since `isRunning` takes the same mutex.
void Pipeline::Impl::endWait(const Plugin* plugin) {
    bool nowRunning;
    {
        std::lock_guard lock(runMutex);
        waitingForSettings = false;
        if (plugin) paused.erase(plugin);
        nowRunning = paused.empty();
    }
    if (!nowRunning) return;
    // Close the batch of what waited before waking anyone who waits to run: an event tracked by
    // a woken caller belongs to the batches that follow, not to the one sent for the wait.
    if (queue->eventCount() > 0) flush(nullptr);
    runChanged.notify_all();
}

// Syncing closed batches -------------------------------------------------------------------------

void Pipeline::Impl::scheduleSync() {
    // Held weakly, so a wake-up still pending does not prolong the pipeline's life by the delay.
    std::weak_ptr<Impl> weak = weak_from_this();
    syncQueue->asyncAfter(kSyncDelay, [weak] {
        if (auto self = weak.lock()) self->queue->syncPending();
    });
}

// Does what `scheduleSync` does but without the delay, and still on the sync queue, so the caller
// does not wait for the disk.
void Pipeline::Impl::runPendingSyncs() {
    std::weak_ptr<Impl> weak = weak_from_this();
    syncQueue->async([weak] {
        if (auto self = weak.lock()) self->queue->syncPending();
    });
}

// Replaces the file at once and leaves the flush to disk to the sync queue. An empty error code
// therefore means that readers see the new text, not that it would survive a power failure; errors
// of the later sync are not reported.
std::error_code Pipeline::Impl::saveFile(const std::string& text, const std::string& name) const {
    if (auto ec = Foundation::FileManager::defaultManager().writeAtomicallyUnflushed(text, *storageFolder, name)) {
        return ec;
    }
    // The task owns a share of the folder and a copy of the name, so the folder's descriptor stays
    // open until it has run, even when the pipeline is gone by then.
    syncQueue->async([folder = storageFolder, name] {
        // The file is opened by name again, so after two quick saves the first task may already
        // sync the second text. `O_NOFOLLOW` refuses a symbolic link, and `O_NONBLOCK` keeps the
        // open from hanging on a pipe.
        if (const int fd = ::openat(folder->fd(), name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
            fd >= 0) {
            while (::fdatasync(fd) != 0 && errno == EINTR) {}
            ::close(fd);
        }
        // Syncing the file's data does not cover its directory entry, so the folder is synced as
        // well, after the data. Only an interrupted call is repeated; another error ends the loop.
        while (::fsync(folder->fd()) != 0 && errno == EINTR) {}
    });
    return {};
}

std::optional<std::string> Pipeline::Impl::readFile(const std::string& name, std::size_t limit) const {
    return Foundation::FileManager::defaultManager().contents(*storageFolder, name, limit);
}

// The result of the removal is ignored, so a file that is already gone is no error. The folder is
// not synced here: after a crash the file may be there again.
void Pipeline::Impl::removeFile(const std::string& name) const {
    if (*storageFolder) ::unlinkat(storageFolder->fd(), name.c_str(), 0);
}

// Making and ending ------------------------------------------------------------------------------

Pipeline::Pipeline(Configuration configuration) : impl_(std::make_shared<Impl>()) {
    auto& impl = *impl_;
    impl.config = std::move(configuration);
    impl.scheduler = impl.config.scheduler ? impl.config.scheduler : Dispatch::Scheduler::system();
    // The system clock is not owned here, so its shared pointer gets a deleter that does nothing.
    impl.clock = impl.config.clock
                     ? impl.config.clock
                     : std::shared_ptr<Foundation::Clock>(&Foundation::Clock::system(), [](Foundation::Clock*) {});
    impl.generator = impl.config.anonymousIdGenerator ? impl.config.anonymousIdGenerator
                                                      : std::make_shared<RandomAnonymousIdGenerator>();
    // Trailing slashes are cut because names such as "/queue" are appended: "/data/events//"
    // becomes "/data/events", while a lone "/" stays.
    impl.storage = impl.config.storageDirectory ? *impl.config.storageDirectory : defaultStorage(impl.config);
    while (impl.storage.size() > 1 && impl.storage.back() == '/') impl.storage.pop_back();
    std::error_code opened;
    if (auto folder = Foundation::FileManager::defaultManager().openDataFolder(impl.storage, true, opened)) {
        impl.storageFolder = std::make_shared<const Foundation::DataFolder>(std::move(folder));
    } else {
        impl.log(LogLevel::error, "cannot create the storage folder " + impl.storage + ": " + opened.message() +
                                      "; nothing is kept on disk");
    }
    // Not named in the message: a refused host may carry a credential.
    for (const auto& [host, what] :
         {std::pair{&impl.config.apiHost, "collector"}, std::pair{&impl.config.cdnHost, "settings"}}) {
        if (detail::endpointURL(*host, "/").empty()) {
            impl.log(
                LogLevel::error,
                std::string("the ") + what +
                    " host is refused (no URL, an address that names no host, or user info, a query or a fragment); "
                    "nothing is sent to it");
        }
    }
    impl.context = detail::baseContext();
    impl.writtenContext.value = impl.context;
    impl.writtenContext.text = Foundation::JSONSerialization::string(impl.writtenContext.value);
    // Syncs have a serial queue of their own, so a slow disk does not hold up the tasks on `work`.
    impl.work = Dispatch::SerialQueue::create("EventPipeline", impl.scheduler);
    impl.syncQueue = Dispatch::SerialQueue::create("EventPipeline.sync", impl.scheduler);
    std::weak_ptr<Impl> weak = impl_;
    const auto& c = impl.config;
    // The queue counts events only, so the envelope's share is taken off first: a limit of 10000
    // bytes leaves 9744. A limit of 256 or less becomes 1, as the unsigned subtraction would give
    // 0 or wrap to a huge number. Both callbacks hold the `Impl` weakly because it owns the queue.
    impl.queue = std::make_unique<detail::EventQueue>(
        impl.storage + "/queue",
        detail::EventQueue::Limits{c.maximumBatchEvents,
                                   c.maximumBatchBytes > kEnvelopeBytes ? c.maximumBatchBytes - kEnvelopeBytes : 1,
                                   c.maximumQueueBytes},
        [weak](bool warning, const std::string& message) {
            if (auto self = weak.lock()) self->log(warning ? LogLevel::warning : LogLevel::info, message);
        },
        [weak] {
            auto self = weak.lock();
            if (self) self->scheduleSync();
            // Tells the queue whether a sync was scheduled; false once the pipeline is gone.
            return self != nullptr;
        });
    HTTP::SessionConfiguration session;
    session.timeoutIntervalForRequest = c.requestTimeout;
    session.certificateAuthorityFile = c.certificateAuthorityFile;
    // No answer the pipeline reads is larger than its settings (a batch's is cut at its first bytes).
    session.maximumResponseBytes = detail::kMaximumSettingsBytes;
    impl.session = HTTP::Session::create(session, impl.scheduler);
    // Needs the folder, the generator and the sync queue set above: a first start makes an id and
    // saves it through `saveFile`, which uses all but the generator.
    impl.restoreState();
    impl.loadInitialSettings();
}

// Made in two steps because `start` adds a step, and `add` calls `shared_from_this`, which works
// only once a shared pointer owns the pipeline. The constructor alone leaves it without its
// collector.
std::shared_ptr<Pipeline> Pipeline::create(Configuration configuration) {
    std::shared_ptr<Pipeline> pipeline(new Pipeline(std::move(configuration)));
    pipeline->start();
    return pipeline;
}

void Pipeline::start() {
    impl_->collector = add(std::make_shared<CollectorDestination>(impl_)).get();
    std::weak_ptr<Impl> weak = impl_;
    // Put on the serial queue before the settings are fetched and the tick is scheduled, so the
    // saved back-off is restored ahead of any work these two add to that queue.
    impl_->work->async([weak] {
        if (auto self = weak.lock()) self->restoreBackOff();
    });
    impl_->fetchSettings();
    impl_->scheduleTick();
    impl_->startLifecycleEvents();
}

Pipeline::~Pipeline() {
    impl_->ended = true;
    impl_->lifecycleObservers.clear();
    {
        std::lock_guard lock(impl_->timerMutex);
        if (impl_->timer) impl_->timer->cancel();
    }
    for (const auto& step : impl_->snapshot()) step->shutdown();
    impl_->queue->end();  // closes the open batch; leaves what waits for the disk to the next process
    // The two retries are cancelled on the work queue rather than from this thread. The local copy
    // keeps the queue at hand, and the weak pointer makes the task do nothing if the `Impl` has
    // gone before it runs.
    auto work = impl_->work;
    std::weak_ptr<Impl> weak = impl_;
    work->async([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->retry) self->retry->cancel();
        if (self->failingRetry) self->failingRetry->cancel();
    });
}

const Configuration& Pipeline::configuration() const { return impl_->config; }
const std::string& Pipeline::storageDirectory() const { return impl_->storage; }

// Identity ---------------------------------------------------------------------------------------

std::string Pipeline::anonymousId() const {
    std::lock_guard lock(impl_->stateMutex);
    return impl_->anonymousId;
}

std::optional<std::string> Pipeline::userId() const {
    std::lock_guard lock(impl_->stateMutex);
    return impl_->userId;
}

std::optional<AnyValue::Dictionary> Pipeline::traits() const {
    std::lock_guard lock(impl_->stateMutex);
    return impl_->traits;
}

// Event calls ------------------------------------------------------------------------------------

void Pipeline::track(const std::string& name, std::optional<AnyValue::Dictionary> properties, Enrichment enrichment) {
    Event event = impl_->makeEvent(EventType::track);
    event.event = name;
    event.properties = std::move(properties);
    impl_->process(std::move(event), enrichment);
}

void Pipeline::screen(const std::string& title, std::optional<std::string> category,
                      std::optional<AnyValue::Dictionary> properties, Enrichment enrichment) {
    Event event = impl_->makeEvent(EventType::screen);
    event.name = title;
    event.category = std::move(category);
    event.properties = std::move(properties);
    impl_->process(std::move(event), enrichment);
}

void Pipeline::identify(std::optional<std::string> userId, std::optional<AnyValue::Dictionary> traits) {
    {
        // An argument left out keeps the stored value, so only `reset` clears one; given traits
        // replace the old ones as a whole. The state changes before the event is made, so the
        // event is built from the new identity.
        std::lock_guard lock(impl_->stateMutex);
        if (userId) impl_->userId = *userId;
        if (traits) impl_->traits = *traits;
        impl_->saveStateLocked();
    }
    Event event = impl_->makeEvent(EventType::identify);
    // The event carries just the traits of this call: with none given it has none, though stored
    // ones remain.
    event.traits = std::move(traits);
    impl_->process(std::move(event), nullptr);
}

void Pipeline::alias(const std::string& newId) {
    Event event = impl_->makeEvent(EventType::alias);
    // The event was made before the state changes, so it still holds the old identity. For user
    // "u1", `alias("u2")` sends "u1" as the previous id and "u2" as the user id; without a user,
    // the anonymous id is the previous one.
    event.previousId = event.userId ? event.userId : event.anonymousId;
    event.userId = newId;
    {
        std::lock_guard lock(impl_->stateMutex);
        impl_->userId = newId;
        impl_->saveStateLocked();
    }
    impl_->process(std::move(event), nullptr);
}

void Pipeline::group(const std::string& groupId, std::optional<AnyValue::Dictionary> traits) {
    Event event = impl_->makeEvent(EventType::group);
    event.groupId = groupId;
    event.traits = std::move(traits);
    impl_->process(std::move(event), nullptr);
}

void Pipeline::reset() {
    {
        // One lock covers clearing the user and drawing the new id, so no reader sees the new
        // anonymous id with the old user.
        std::lock_guard lock(impl_->stateMutex);
        impl_->userId.reset();
        impl_->traits.reset();
        impl_->anonymousId = impl_->generator->nextAnonymousId();
        impl_->saveStateLocked();
    }
    // Runs after the lock is released, so a step can ask for `anonymousId()`, which takes the same
    // mutex, while it resets.
    for (const auto& step : impl_->snapshot()) step->reset();
}

void Pipeline::flush(std::function<void(FlushReport)> completion) {
    // The steps are asked first, then the pipeline's own queue. The completion is handed to the
    // latter alone, so its report does not come from the steps.
    for (const auto& step : impl_->snapshot()) step->flush();
    impl_->flush(std::move(completion));
}

// Steps ------------------------------------------------------------------------------------------

std::shared_ptr<Plugin> Pipeline::add(std::shared_ptr<Plugin> plugin) {
    if (!plugin) return plugin;
    // Configured before it enters the list, so no other thread can hand an event to a step that
    // does not know its pipeline yet.
    plugin->configure(shared_from_this());
    {
        std::lock_guard lock(impl_->pluginsMutex);
        auto& list = impl_->plugins;
        const int rank = kindRank(plugin->type());
        // Finds the first step of a later kind and inserts before it, so steps of one kind keep
        // the order they were added in. With ranks 0, 1, 2, 2, 4 a new destination (2) goes
        // between the last 2 and the 4.
        auto at = std::find_if(list.begin(), list.end(), [rank](const auto& p) { return kindRank(p->type()) > rank; });
        list.insert(at, plugin);
    }
    // Called without the plugins lock, so the step may look up others through the pipeline. It
    // gets the settings known at this moment.
    plugin->update(settings(), UpdateType::initial);
    return plugin;
}

void Pipeline::remove(const std::shared_ptr<Plugin>& plugin) {
    bool found = false;
    {
        std::lock_guard lock(impl_->pluginsMutex);
        auto& list = impl_->plugins;
        auto at = std::find(list.begin(), list.end(), plugin);
        if (at != list.end()) {
            list.erase(at);
            found = true;
        }
    }
    // Only the call that took the step out of the list shuts it down, so removing it twice, even
    // from two threads, does so once. It is done outside the lock, as in `add`.
    if (found) {
        plugin->shutdown();
        plugin->configure(nullptr);
    }
}

std::vector<std::shared_ptr<Plugin>> Pipeline::plugins() const { return impl_->snapshot(); }

// When several destinations share a key, the first in the list's order is returned; null when none
// has it.
std::shared_ptr<DestinationPlugin> Pipeline::find(const std::string& key) const {
    for (const auto& step : impl_->snapshot()) {
        if (auto destination = std::dynamic_pointer_cast<DestinationPlugin>(step);
            destination && destination->key() == key) {
            return destination;
        }
    }
    return nullptr;
}

Settings Pipeline::settings() const {
    std::lock_guard lock(impl_->settingsMutex);
    return impl_->settings;
}

void Pipeline::continueUserActivity(const std::shared_ptr<Foundation::NSUserActivity>& activity) {
    for (const auto& step : impl_->snapshot()) {
        // Handling user activities is an optional interface, so the cast picks the steps that have
        // it and passes over the others; remote notifications below work alike.
        if (auto* handler = dynamic_cast<UserActivityHandling*>(step.get())) handler->continueUserActivity(activity);
    }
}

void Pipeline::failedToRegisterForRemoteNotifications(const std::shared_ptr<const Foundation::Error>& error) {
    for (const auto& step : impl_->snapshot()) {
        if (auto* handler = dynamic_cast<RemoteNotificationsHandling*>(step.get())) {
            handler->failedToRegisterForRemoteNotifications(error);
        }
    }
}

// Running ----------------------------------------------------------------------------------------

void Pipeline::pauseEventProcessing(const std::shared_ptr<Plugin>& plugin) {
    std::lock_guard lock(impl_->runMutex);
    // Kept as a bare pointer that serves only as a mark and does not own the plugin. A plugin that
    // pauses twice needs a single resume, since `endWait` erases its mark altogether.
    impl_->paused.insert(plugin.get());
}

void Pipeline::resumeEventProcessing(const std::shared_ptr<Plugin>& plugin) { impl_->endWait(plugin.get()); }

bool Pipeline::isRunning() const { return impl_->isRunning(); }

bool Pipeline::waitUntilRunning(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->runMutex);
    // Returns true at once when already running and false when the time runs out first. The
    // condition is spelled out because the lock is held here, and `isRunning` would take it again.
    return impl_->runChanged.wait_for(lock, timeout,
                                      [this] { return !impl_->waitingForSettings && impl_->paused.empty(); });
}

std::size_t Pipeline::queuedEventCount() const { return impl_->queue->eventCount(); }

}  // namespace EventPipeline
