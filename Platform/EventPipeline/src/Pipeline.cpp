#include "EventPipeline/Pipeline.h"

#include <sys/utsname.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <random>
#include <set>

#include "Dispatch/Scheduler.h"
#include "Dispatch/SerialQueue.h"
#include "EventQueue.h"
#include "Foundation/Bundle.h"
#include "Foundation/Clock.h"
#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/Locale.h"
#include "Foundation/PercentEncoding.h"
#include "Foundation/TimeZone.h"
#include "HTTP/Session.h"
#include "Support.h"

namespace EventPipeline {

using Foundation::AnyValue;

namespace {

constexpr std::string_view kLibraryName = "vuriz-event-pipeline";
constexpr std::string_view kLibraryVersion = "1.0.0";
// Room left in a batch for the envelope around its events.
constexpr std::uint64_t kEnvelopeBytes = 256;

int kindRank(PluginType type) {
    switch (type) {
        case PluginType::before: return 0;
        case PluginType::enrichment: return 1;
        case PluginType::destination: return 2;
        case PluginType::after: return 3;
        case PluginType::utility: return 4;
    }
    return 4;
}

std::string isoTimestamp(Foundation::Date date) {
    const double seconds = date.timeIntervalSince1970();
    double whole = std::floor(seconds);
    int millis = static_cast<int>(std::lround((seconds - whole) * 1000));
    if (millis == 1000) {
        whole += 1;
        millis = 0;
    }
    const std::time_t t = static_cast<std::time_t>(whole);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

// A 64-bit FNV-1a hash in hexadecimal: names the storage folder without showing the write key.
std::string folderHash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

AnyValue::Dictionary applicationContext() {
    AnyValue::Dictionary app;
    auto bundle = Foundation::Bundle::main();
    if (!bundle) return app;
    const std::pair<const char*, const char*> keys[] = {{"name", "CFBundleName"},
                                                        {"version", "CFBundleShortVersionString"},
                                                        {"build", "CFBundleVersion"},
                                                        {"namespace", "CFBundleIdentifier"}};
    for (const auto& [field, key] : keys) {
        if (auto value = bundle->objectForInfoDictionaryKey(key)) {
            if (const auto* text = value->asString()) app[field] = *text;
        }
    }
    return app;
}

AnyValue::Dictionary baseContext() {
    AnyValue::Dictionary context;
    context["library"] = AnyValue::Dictionary{{"name", std::string(kLibraryName)}, {"version", std::string(kLibraryVersion)}};
    context["app"] = applicationContext();
    utsname names{};
    AnyValue::Dictionary device{{"type", "linux"}};
    AnyValue::Dictionary os{{"name", "Linux"}};
    if (uname(&names) == 0) {
        device["model"] = std::string(names.machine);
        os["version"] = std::string(names.release);
    }
    context["device"] = device;
    context["os"] = os;
    std::string locale = Foundation::Locale::current().identifier();
    std::replace(locale.begin(), locale.end(), '_', '-');
    context["locale"] = locale;
    context["timezone"] = Foundation::TimeZone::current().identifier();
    context["instanceId"] = detail::randomUUID();
    return context;
}

std::string toJSONText(const AnyValue& value) {
    return Foundation::JSONSerialization::string(value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct Pipeline::Impl : std::enable_shared_from_this<Pipeline::Impl> {
    Configuration config;
    std::string storage;
    std::shared_ptr<Dispatch::Scheduler> scheduler;
    std::shared_ptr<Foundation::Clock> clock;
    std::shared_ptr<AnonymousIdGenerator> generator;
    AnyValue::Dictionary context;

    mutable std::mutex stateMutex;
    std::string anonymousId;
    std::optional<std::string> userId;
    std::optional<AnyValue::Dictionary> traits;

    mutable std::mutex pluginsMutex;
    std::vector<std::shared_ptr<Plugin>> plugins;

    mutable std::mutex settingsMutex;
    Settings settings;

    mutable std::mutex runMutex;
    mutable std::condition_variable runChanged;
    bool waitingForSettings = true;
    std::set<const Plugin*> paused;

    std::unique_ptr<detail::EventQueue> queue;
    std::atomic<unsigned> sinceFlush{0};
    std::shared_ptr<Dispatch::SerialQueue> work;
    std::shared_ptr<HTTP::Session> session;

    std::mutex timerMutex;
    std::shared_ptr<Dispatch::ScheduledAction> timer;

    // Sending state: touched only on `work`.
    bool uploading = false;
    std::vector<std::function<void(FlushReport)>> completions;
    FlushReport report;
    unsigned failures = 0;
    std::shared_ptr<Dispatch::ScheduledAction> retry;
    std::mt19937_64 jitter{std::random_device{}()};

    void log(LogLevel level, const std::string& message) const {
        const std::string safe = redacting(message, config.writeKey);
        if (config.logHandler) {
            config.logHandler(level, safe);
        } else {
            static constexpr const char* names[] = {"debug", "info", "warning", "error"};
            std::cerr << "EventPipeline [" << names[static_cast<int>(level)] << "] " << safe << '\n';
        }
    }

    // Identity -----------------------------------------------------------------------------------

    std::string statePath() const { return storage + "/identity.json"; }

    void saveStateLocked() const {
        AnyValue::Dictionary json{{"anonymousId", anonymousId}};
        if (userId) json["userId"] = *userId;
        if (traits) json["traits"] = *traits;
        std::string text;
        try {
            text = toJSONText(AnyValue(json));
        } catch (const std::exception&) {
            log(LogLevel::warning, "the identity cannot be written as JSON; it is not saved");
            return;
        }
        if (auto ec = Foundation::FileManager::defaultManager().writeAtomically(text, statePath())) {
            log(LogLevel::warning, "cannot save the identity: " + ec.message());
        }
    }

    void restoreState() {
        std::lock_guard lock(stateMutex);
        if (auto text = Foundation::FileManager::defaultManager().contents(statePath())) {
            try {
                const AnyValue json = Foundation::JSONSerialization::jsonObject(*text);
                if (const auto* id = json["anonymousId"].asString()) anonymousId = *id;
                if (const auto* id = json["userId"].asString()) userId = *id;
                if (const auto* t = json["traits"].asDictionary()) traits = *t;
            } catch (const std::exception&) {
                log(LogLevel::warning, "the saved identity is unreadable; starting a new one");
            }
        }
        if (anonymousId.empty()) {
            anonymousId = generator->nextAnonymousId();
            saveStateLocked();
        }
    }

    // Events -------------------------------------------------------------------------------------

    Event makeEvent(EventType type) const {
        Event event;
        event.type = type;
        event.messageId = detail::randomUUID();
        event.timestamp = isoTimestamp(clock->now());
        {
            std::lock_guard lock(stateMutex);
            event.anonymousId = anonymousId;
            event.userId = userId;
        }
        event.context = context;
        event.integrations = AnyValue::Dictionary{};
        return event;
    }

    std::vector<std::shared_ptr<Plugin>> snapshot() const {
        std::lock_guard lock(pluginsMutex);
        return plugins;
    }

    void process(Event event, const Enrichment& enrichment) {
        std::optional<Event> current(std::move(event));
        if (enrichment) current = enrichment(std::move(current));
        const auto steps = snapshot();
        for (const auto& step : steps) {
            if (!current) return;
            switch (step->type()) {
                case PluginType::before:
                case PluginType::enrichment:
                case PluginType::after:
                    current = step->execute(std::move(current));
                    break;
                case PluginType::destination:
                    step->execute(current);
                    break;
                case PluginType::utility:
                    break;
            }
        }
    }

    // Called by the collector destination, on the caller's thread.
    void enqueue(const Event& event) {
        std::string line;
        try {
            line = toJSONText(AnyValue(event.toJSON()));
        } catch (const std::exception& error) {
            log(LogLevel::warning, "an event cannot be written as JSON and is dropped: " + std::string(error.what()));
            return;
        }
        if (!queue->append(line)) {
            log(LogLevel::warning, "an event of " + std::to_string(line.size()) + " bytes does not fit a batch and is dropped");
            return;
        }
        if (config.flushAt > 0 && sinceFlush.fetch_add(1) + 1 >= config.flushAt) flush(false, nullptr);
    }

    // Running state ------------------------------------------------------------------------------

    bool isRunning() const {
        std::lock_guard lock(runMutex);
        return !waitingForSettings && paused.empty();
    }

    // Sending ------------------------------------------------------------------------------------

    void flush(bool explicitly, std::function<void(FlushReport)> completion) {
        sinceFlush = 0;
        queue->closeOpenBatch();
        std::weak_ptr<Impl> weak = weak_from_this();
        work->async([weak, explicitly, completion = std::move(completion)]() mutable {
            if (auto self = weak.lock()) self->startRound(explicitly, std::move(completion));
        });
    }

    // On `work`.
    void startRound(bool explicitly, std::function<void(FlushReport)> completion) {
        if (completion) completions.push_back(std::move(completion));
        if (uploading) return;  // the round under way picks up every closed batch
        if (!isRunning() || (retry && !explicitly)) {
            finishRound();
            return;
        }
        if (retry) {
            retry->cancel();
            retry.reset();
        }
        uploading = true;
        report = {};
        sendNext();
    }

    // On `work`.
    void finishRound() {
        uploading = false;
        FlushReport done = report;
        done.keptBatches = static_cast<unsigned>(queue->closedBatches().size());
        report = {};
        auto waiting = std::move(completions);
        completions.clear();
        for (auto& completion : waiting) completion(done);
    }

    // On `work`.
    void sendNext() {
        const auto batches = queue->closedBatches();
        if (batches.empty()) {
            finishRound();
            return;
        }
        const auto batch = batches.front();
        auto lines = detail::EventQueue::readLines(batch.path);
        if (!lines || lines->empty()) {
            queue->remove(batch);
            sendNext();
            return;
        }
        std::string body = "{\"batch\":[";
        for (std::size_t i = 0; i < lines->size(); ++i) {
            if (i > 0) body += ',';
            body += (*lines)[i];
        }
        body += "],\"sentAt\":\"" + isoTimestamp(clock->now()) + "\"}";

        HTTP::URLRequest request;
        request.url = detail::endpointURL(config.apiHost, "/batch");
        request.method = HTTP::HTTPMethod::post();
        request.headers.add("Content-Type", "application/json");
        request.headers.add("Authorization", "Basic " + detail::base64(config.writeKey + ":"));
        request.httpBody = std::vector<std::uint8_t>(body.begin(), body.end());
        request.timeoutInterval = config.requestTimeout;
        const std::size_t events = lines->size();
        std::weak_ptr<Impl> weak = weak_from_this();
        session->request(std::move(request))
            ->responseData(work, {}, [weak, batch, events](HTTP::DataResponse response) {
                if (auto self = weak.lock()) self->onSent(batch, events, response);
            });
    }

    // On `work`.
    void onSent(const detail::EventQueue::Batch& batch, std::size_t events, const HTTP::DataResponse& response) {
        const int status = response.response ? response.response->statusCode : 0;
        if (status >= 200 && status < 300) {
            queue->remove(batch);
            ++report.sentBatches;
            failures = 0;
            sendNext();
            return;
        }
        if (status >= 400 && status < 500 && status != 429) {
            log(LogLevel::warning, "the collector refused a batch of " + std::to_string(events) + " events with status " +
                                       std::to_string(status) + "; it is dropped");
            queue->remove(batch);
            ++report.droppedBatches;
            sendNext();
            return;
        }
        ++failures;
        const auto delay = backOff(failures);
        std::string reason = status != 0 ? "status " + std::to_string(status)
                                         : (response.result.asFailure() ? std::string(response.result.asFailure()->what())
                                                                           : std::string("no answer"));
        log(LogLevel::info, "sending a batch failed (" + reason + "); trying again in " +
                                std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(delay).count()) + " ms");
        std::weak_ptr<Impl> weak = weak_from_this();
        retry = scheduler->scheduleAfter(delay, [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->work->async([weak] {
                if (auto self = weak.lock()) {
                    self->retry.reset();
                    self->startRound(false, nullptr);
                }
            });
        });
        finishRound();
    }

    Dispatch::Duration backOff(unsigned failureCount) {
        const double base = std::chrono::duration<double>(config.retryBaseDelay).count();
        const double cap = std::chrono::duration<double>(config.retryMaximumDelay).count();
        const double full = std::min(cap, base * std::pow(2.0, std::min(failureCount, 30u) - 1.0));
        const double taken = std::uniform_real_distribution<double>(0.0, full / 2)(jitter);
        return Dispatch::fromSeconds(full - taken);
    }

    // Settings -----------------------------------------------------------------------------------

    std::string settingsPath() const { return storage + "/settings.json"; }

    void applySettings(const Settings& fresh, UpdateType type) {
        {
            std::lock_guard lock(settingsMutex);
            settings = fresh;
        }
        for (const auto& step : snapshot()) step->update(fresh, type);
    }

    void loadInitialSettings() {
        Settings initial = config.defaultSettings.value_or(defaultSettings(config.apiHost));
        if (auto text = Foundation::FileManager::defaultManager().contents(settingsPath())) {
            try {
                const AnyValue json = Foundation::JSONSerialization::jsonObject(*text);
                if (const auto* d = json.asDictionary()) initial = Settings{*d};
            } catch (const std::exception&) {
                log(LogLevel::warning, "the cached settings are unreadable; using the default settings");
            }
        }
        std::lock_guard lock(settingsMutex);
        settings = std::move(initial);
    }

    void fetchSettings() {
        // The key stays one path segment: "/" is escaped too.
        std::string key;
        for (char c : Foundation::addingPercentEncoding(config.writeKey, Foundation::URLCharacterSet::urlPathAllowed)) {
            key += c == '/' ? std::string("%2F") : std::string(1, c);
        }
        const std::string path = "/projects/" + key + "/settings";
        HTTP::URLRequest request;
        request.url = detail::endpointURL(config.cdnHost, path);
        request.timeoutInterval = config.requestTimeout;
        request.headers.add("Accept", "application/json");
        std::weak_ptr<Impl> weak = weak_from_this();
        session->request(std::move(request))->responseData(work, {}, [weak](HTTP::DataResponse response) {
            if (auto self = weak.lock()) self->onSettings(response);
        });
    }

    // On `work`.
    void onSettings(const HTTP::DataResponse& response) {
        const int status = response.response ? response.response->statusCode : 0;
        std::optional<AnyValue::Dictionary> fresh;
        // A successful body is the result's value; a failed one is `data`.
        const auto* body = response.result.asSuccess() ? response.result.asSuccess() : (response.data ? &*response.data : nullptr);
        if (status >= 200 && status < 300 && body) {
            try {
                const std::string text(body->begin(), body->end());
                const AnyValue json = Foundation::JSONSerialization::jsonObject(text);
                if (const auto* d = json.asDictionary()) fresh = *d;
            } catch (const std::exception&) {
            }
        }
        if (fresh) {
            if (auto ec = Foundation::FileManager::defaultManager().writeAtomically(toJSONText(AnyValue(*fresh)), settingsPath())) {
                log(LogLevel::warning, "cannot cache the settings: " + ec.message());
            }
            applySettings(Settings{*fresh}, UpdateType::refresh);
        } else {
            log(LogLevel::info, status != 0 ? "the settings request answered " + std::to_string(status) + "; keeping the settings in effect"
                                            : std::string("the settings request failed; keeping the settings in effect"));
        }
        endWait(nullptr);
    }

    void endWait(const Plugin* plugin) {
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
        if (queue->eventCount() > 0) flush(false, nullptr);
        runChanged.notify_all();
    }

    // Timer ----------------------------------------------------------------------------------------

    void scheduleTick() {
        if (config.flushInterval.count() <= 0) return;
        std::weak_ptr<Impl> weak = weak_from_this();
        auto action = scheduler->scheduleAfter(config.flushInterval, [weak] {
            if (auto self = weak.lock()) {
                if (self->queue->eventCount() > 0) self->flush(false, nullptr);
                self->scheduleTick();
            }
        });
        std::lock_guard lock(timerMutex);
        timer = std::move(action);
    }
};

// The destination that puts events into the queue for the collector.
class CollectorDestination final : public DestinationPlugin {
public:
    explicit CollectorDestination(std::weak_ptr<Pipeline::Impl> impl) : impl_(std::move(impl)) {}
    std::string key() const override { return std::string(detail::collectorKey); }
    std::optional<Event> execute(std::optional<Event> event) override {
        if (!event) return event;
        if (const auto* flag = event->integrations[detail::collectorKey].asBool(); flag && !*flag) return event;
        if (auto impl = impl_.lock()) impl->enqueue(*event);
        return event;
    }

private:
    std::weak_ptr<Pipeline::Impl> impl_;
};

// ---------------------------------------------------------------------------------------------

Pipeline::Pipeline(Configuration configuration) : impl_(std::make_shared<Impl>()) {
    auto& impl = *impl_;
    impl.config = std::move(configuration);
    impl.scheduler = impl.config.scheduler ? impl.config.scheduler : Dispatch::Scheduler::system();
    impl.clock = impl.config.clock ? impl.config.clock
                                   : std::shared_ptr<Foundation::Clock>(&Foundation::Clock::system(), [](Foundation::Clock*) {});
    impl.generator = impl.config.anonymousIdGenerator ? impl.config.anonymousIdGenerator
                                                      : std::make_shared<RandomAnonymousIdGenerator>();
    if (impl.config.storageDirectory) {
        impl.storage = *impl.config.storageDirectory;
    } else {
        auto& files = Foundation::FileManager::defaultManager();
        std::string root = files.systemRoot();
        if (impl.config.appGroupIdentifier) {
            if (auto container = files.containerURL(*impl.config.appGroupIdentifier)) {
                root = container->path();
            }
        }
        impl.storage = root + "/Library/Caches/EventPipeline/" + folderHash(impl.config.writeKey);
    }
    while (impl.storage.size() > 1 && impl.storage.back() == '/') impl.storage.pop_back();
    if (auto ec = Foundation::FileManager::defaultManager().createDirectory(impl.storage)) {
        impl.log(LogLevel::error, "cannot create the storage folder " + impl.storage + ": " + ec.message());
    }
    impl.context = baseContext();
    impl.work = Dispatch::SerialQueue::create("EventPipeline", impl.scheduler);
    std::weak_ptr<Impl> weak = impl_;
    impl.queue = std::make_unique<detail::EventQueue>(
        impl.storage + "/queue",
        detail::EventQueue::Limits{impl.config.maximumBatchEvents,
                                   impl.config.maximumBatchBytes > kEnvelopeBytes ? impl.config.maximumBatchBytes - kEnvelopeBytes : 1,
                                   impl.config.maximumQueueBytes},
        [weak](bool warning, const std::string& message) {
            if (auto self = weak.lock()) self->log(warning ? LogLevel::warning : LogLevel::info, message);
        },
        [sync = Dispatch::SerialQueue::create("EventPipeline.sync", impl.scheduler)](std::function<void()> job) {
            sync->async(std::move(job));
        });
    HTTP::SessionConfiguration session;
    session.timeoutIntervalForRequest = impl.config.requestTimeout;
    session.certificateAuthorityFile = impl.config.certificateAuthorityFile;
    impl.session = HTTP::Session::create(session, impl.scheduler);
    impl.restoreState();
    impl.loadInitialSettings();
}

std::shared_ptr<Pipeline> Pipeline::create(Configuration configuration) {
    std::shared_ptr<Pipeline> pipeline(new Pipeline(std::move(configuration)));
    pipeline->start();
    return pipeline;
}

void Pipeline::start() {
    add(std::make_shared<CollectorDestination>(impl_));
    impl_->fetchSettings();
    impl_->scheduleTick();
}

Pipeline::~Pipeline() {
    {
        std::lock_guard lock(impl_->timerMutex);
        if (impl_->timer) impl_->timer->cancel();
    }
    for (const auto& step : impl_->snapshot()) step->shutdown();
    impl_->queue->closeOpenBatch();
    auto work = impl_->work;
    std::weak_ptr<Impl> weak = impl_;
    work->async([weak] {
        if (auto self = weak.lock(); self && self->retry) self->retry->cancel();
    });
}

const Configuration& Pipeline::configuration() const { return impl_->config; }
const std::string& Pipeline::storageDirectory() const { return impl_->storage; }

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
        std::lock_guard lock(impl_->stateMutex);
        if (userId) impl_->userId = *userId;
        if (traits) impl_->traits = *traits;
        impl_->saveStateLocked();
    }
    Event event = impl_->makeEvent(EventType::identify);
    event.traits = std::move(traits);
    impl_->process(std::move(event), nullptr);
}

void Pipeline::alias(const std::string& newId) {
    Event event = impl_->makeEvent(EventType::alias);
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
        std::lock_guard lock(impl_->stateMutex);
        impl_->userId.reset();
        impl_->traits.reset();
        impl_->anonymousId = impl_->generator->nextAnonymousId();
        impl_->saveStateLocked();
    }
    for (const auto& step : impl_->snapshot()) step->reset();
}

void Pipeline::flush(std::function<void(FlushReport)> completion) {
    for (const auto& step : impl_->snapshot()) step->flush();
    impl_->flush(true, std::move(completion));
}

std::shared_ptr<Plugin> Pipeline::add(std::shared_ptr<Plugin> plugin) {
    if (!plugin) return plugin;
    plugin->configure(shared_from_this());
    {
        std::lock_guard lock(impl_->pluginsMutex);
        auto& list = impl_->plugins;
        const int rank = kindRank(plugin->type());
        auto at = std::find_if(list.begin(), list.end(), [rank](const auto& p) { return kindRank(p->type()) > rank; });
        list.insert(at, plugin);
    }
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
    if (found) {
        plugin->shutdown();
        plugin->configure(nullptr);
    }
}

std::vector<std::shared_ptr<Plugin>> Pipeline::plugins() const { return impl_->snapshot(); }

std::shared_ptr<DestinationPlugin> Pipeline::find(const std::string& key) const {
    for (const auto& step : impl_->snapshot()) {
        if (auto destination = std::dynamic_pointer_cast<DestinationPlugin>(step); destination && destination->key() == key) {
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

void Pipeline::pauseEventProcessing(const std::shared_ptr<Plugin>& plugin) {
    std::lock_guard lock(impl_->runMutex);
    impl_->paused.insert(plugin.get());
}

void Pipeline::resumeEventProcessing(const std::shared_ptr<Plugin>& plugin) {
    impl_->endWait(plugin.get());
}

bool Pipeline::isRunning() const { return impl_->isRunning(); }

bool Pipeline::waitUntilRunning(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->runMutex);
    return impl_->runChanged.wait_for(lock, timeout, [this] { return !impl_->waitingForSettings && impl_->paused.empty(); });
}

std::size_t Pipeline::queuedEventCount() const { return impl_->queue->eventCount(); }

}  // namespace EventPipeline
