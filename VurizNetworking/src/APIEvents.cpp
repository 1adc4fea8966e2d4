/*
 * Opens server-sent event streams for API requests and delivers their events to the caller's
 * handlers on the main queue. The request becomes EventData, prepare bundles it with wrapped
 * handlers and a SourceHolder into a Connector, and Connector::connect merges late headers, has
 * the provider build an APIEventSource and starts it through the holder. Client callbacks return
 * through APIEventHandler, which logs them, and the wrappers, which stop the holder on close or
 * error before scheduling the caller's handler. perform hands out the holder; startSession hands
 * out a SessionPreparation that can be cancelled before a connection exists.
 */
#include "VurizNetworking/APIEvents.hpp"

#include "Dispatch/MainQueue.h"
#include "Foundation/AnyValue.h"
#include "Foundation/Description.h"
#include "Foundation/FatalError.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/URL.h"
#include "Foundation/URLComponents.h"
#include "VurizFoundation/DeviceUtilities.h"
#include "VurizFoundation/DisplayableError.h"
#include "VurizLogging/ErrorFamilies.hpp"
#include "VurizLogging/Logger.hpp"
#include "VurizNetworking/NetworkLogText.hpp"

namespace VurizNetworking {
namespace {

using Category = VurizLogging::Logger::Category;
using Writing = Foundation::JSONSerialization::WritingOptions;

void logDebug(const std::string& text) { VurizLogging::Logger::debug(text, Category::apiEvents); }
void logWarning(const std::string& text) { VurizLogging::Logger::warning(text, Category::apiEvents); }

// Takes lines by value so that the second list can be appended to a copy. The break goes in front
// of a line once text is non-empty, so {"a"} and {"b", "c"} give three lines with no trailing
// break.
std::string joined(std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty()) text += "\n";
        text += line;
    }
    return text;
}

// Letters, digits and "-._~" stay; every other byte is escaped, so a value cannot add parameters.
std::string escapedQueryText(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // The unsigned byte keeps hex[b >> 4] in range for bytes above 127, which a signed char
        // would make negative. A "&" is byte 0x26 and becomes "%26"; a two-byte UTF-8 letter
        // becomes two escapes.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(hex[b >> 4]);
            out.push_back(hex[b & 15]);
        }
    }
    return out;
}

std::string valueText(const Foundation::AnyValue& value) {
    if (const auto* text = value.asString()) return *text;
    return Foundation::description(value);
}

AnyError nsErrorPointer(Foundation::NSError error) { return std::make_shared<Foundation::NSError>(std::move(error)); }

// The client's refusal of a stream, readable as EventStreamRefusal.
class RefusedEventStream final : public EventStreamRefusal {
public:
    RefusedEventStream(Foundation::NSError error, int status) : error_(std::move(error)), status_(status) {}
    int statusCode() const override { return status_; }
    std::string errorDomain() const override { return error_.errorDomain(); }
    std::int64_t errorCode() const override { return error_.errorCode(); }
    Foundation::ErrorUserInfo errorUserInfo() const override { return error_.errorUserInfo(); }
    std::string localizedDescription() const override { return error_.localizedDescription(); }

private:
    Foundation::NSError error_;
    int status_;
};

// The handler registered with the client for one connection: logs, then calls the wrapper.
class APIEventHandler final : public HTTP::EventSourceHandler {
public:
    // The data is shared with the Connector, and the wrappers are those built by prepare, which
    // fills in onEvent and onError, so these two are called below without a test.
    APIEventHandler(std::shared_ptr<EventData> data, APIEventSourceHandlers wrappers)
        : data_(std::move(data)), wrappers_(std::move(wrappers)) {}

    void onOpened() override {
        logDebug(joined({"🚀 ✅ Opened event stream:"}, data_->descriptionLines()));
        if (wrappers_.onOpened) wrappers_.onOpened();
    }
    void onClosed() override {
        logDebug(joined({"🏁 Closed event stream:"}, data_->descriptionLines()));
        if (wrappers_.onClosed) wrappers_.onClosed();
    }
    void onMessage(const std::string& eventType, const HTTP::EventStreamEvent& event) override {
        logDebug(joined({"🚩 Received message:", "- eventType: " + eventType, "- message: " + event.data},
                        data_->descriptionLines()));
        wrappers_.onEvent(APIEventMessage{eventType, event.data});
    }
    void onError(const Foundation::NSError& error) override {
        auto lines = data_->descriptionLines();
        lines.push_back("- error:\n" + VurizFoundation::detailedDescription(error));
        logWarning(joined({"🚀 🚨 Failed event stream:"}, lines));
        // An error carrying an HTTP status is wrapped so that the caller can read that status
        // through EventStreamRefusal; any other error is passed on as a plain NSError.
        if (const auto status = HTTP::EventSourceError::statusCode(error)) {
            wrappers_.onError(std::make_shared<RefusedEventStream>(error, *status));
        } else {
            wrappers_.onError(nsErrorPointer(error));
        }
    }

private:
    std::shared_ptr<EventData> data_;
    APIEventSourceHandlers wrappers_;
};

// The current source of one stream. Written on the header provider's thread, cleared on the client's
// queue and stopped from the caller's: every access holds the lock. Once stopped, no source is
// started any more.
class SourceHolder final : public APIEventStreamTask {
public:
    // Keeps and starts `source` unless the stream was stopped meanwhile; returns whether it started.
    bool startIfRunning(const std::shared_ptr<APIEventSource>& source) {
        {
            std::lock_guard lock(mutex_);
            if (stopped_) return false;
            source_ = source;
        }
        // Runs outside the lock: if the client reports an error during start, that path leads to
        // stop(), which locks the same non-recursive mutex and would deadlock.
        source->start();
        return true;
    }
    void stop() override {
        std::shared_ptr<APIEventSource> source;
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            // Swapping empties source_ under the lock, so a second stop() finds null and has
            // nothing to stop. The source is stopped after unlocking, since a close reported from
            // inside that call comes back here.
            source.swap(source_);
        }
        if (source) source->stop();
    }
    std::shared_ptr<APIEventSource> current() const {
        std::lock_guard lock(mutex_);
        return source_;
    }

private:
    mutable std::mutex mutex_;
    bool stopped_ = false;
    std::shared_ptr<APIEventSource> source_;
};

// Work is queued even when the caller is already on the main thread, so a handler does not run
// inside the call that scheduled it. The main queue is serial, which keeps events in the order
// they were scheduled.
void onMain(std::function<void()> work) { Dispatch::mainQueue()->async(std::move(work)); }

// Makes the source of `data` (step B): the target URL, body and headers by method.
std::shared_ptr<APIEventSource> makeEventSource(EventData data, std::shared_ptr<HTTP::EventSourceHandler> handler,
                                                const EventSourceProvider& provider) {
    // data is this function's own copy, so headers merged below do not reach the caller's. The
    // configuration starts with the plain URL, and methods without a branch below, such as DELETE,
    // send neither parameters nor body.
    HTTP::EventSourceConfiguration configuration{
        .handler = std::move(handler), .url = data.url, .method = data.method.rawValue, .idleTimeout = 30};
    const auto& method = data.method.rawValue;
    if (method == "GET") {
        if (data.parameters) {
            auto components = Foundation::URLComponents::fromString(data.url);
            if (!components) {
                throw VurizLogging::VurizError::make(
                    VurizLogging::DataTransformationError::unableToPrepareQueryParameters);
            }
            // Starts from the query already in the URL: "a=1" with a parameter b of 2 becomes
            // "a=1&b=2".
            std::string query = components->percentEncodedQuery().value_or("");
            for (const auto& [key, value] : *data.parameters) {
                if (!query.empty()) query += "&";
                query += escapedQueryText(key) + "=" + escapedQueryText(valueText(value));
            }
            // The text is already escaped, so it is set as the encoded query; escaping it again
            // would turn "%26" into "%2526".
            components->setPercentEncodedQuery(query);
            auto url = components->string();
            if (!url) {
                throw VurizLogging::VurizError::make(
                    VurizLogging::DataTransformationError::unableToPrepareQueryParameters);
            }
            configuration.url = *url;
        }
    } else if (method == "POST" || method == "PUT" || method == "PATCH") {
        // A body override wins over parameters, which are then not sent. Either way the
        // Content-Type merged here replaces one set by the request or the header provider, because
        // it is merged last.
        if (data.bodyOverride) {
            configuration.body = data.bodyOverride->data;
            data.mergeHeaders({{"Content-Type", data.bodyOverride->contentType}});
        } else if (data.parameters) {
            configuration.body =
                Foundation::JSONSerialization::data(Foundation::AnyValue(*data.parameters), Writing::prettyPrinted);
            data.mergeHeaders({{"Content-Type", "application/json"}});
        }
    }
    configuration.headers = data.headers;
    return provider(configuration);
}

// Steps D2 to D4 with the main-queue wrappers already made; `deliver` gets the provider's headers.
// Hands an error to the caller's handler on the main queue; a caller may listen for events only.
void reportOnMain(const std::function<void(const AnyError&)>& onError, AnyError error) {
    if (onError) onMain([onError, error = std::move(error)] { onError(error); });
}

// Holds what one connection needs until its headers arrive, and is shared so that a late header
// callback can still use it. onError is the caller's own handler, not the wrapper, because
// failures in connect happen before the client has anything to report.
struct Connector {
    std::shared_ptr<EventData> data;
    std::shared_ptr<SourceHolder> holder;
    std::shared_ptr<HTTP::EventSourceHandler> handler;
    EventSourceProvider provider;
    std::function<void(const AnyError&)> onError;

    void connect(const std::map<std::string, std::string>& extraHeaders) const {
        // Works on a copy: the extra headers override the request's, while the shared data that
        // APIEventHandler logs keeps just the request's own headers.
        EventData prepared = *data;
        prepared.mergeHeaders(extraHeaders);
        std::shared_ptr<APIEventSource> source;
        try {
            source = makeEventSource(prepared, handler, provider);
            if (!source) throw Foundation::NSError(std::string(apiEventsErrorDomain), 101);
        } catch (const std::exception& exception) {
            const auto* error = dynamic_cast<const Foundation::Error*>(&exception);
            AnyError failure = error ? nsErrorPointer(Foundation::NSError::bridging(*error))
                                     : nsErrorPointer(Foundation::NSError::bridging(exception));
            logWarning("Unable to prepare APIEventSource for data: " + VurizFoundation::detailedDescription(*failure));
            reportOnMain(onError, failure);
            return;
        }
        // If the stream was stopped while headers were awaited, this returns false and the source
        // is dropped unstarted, with no error reported.
        holder->startIfRunning(source);
    }
};

// Builds everything of steps D1 to D3; null (after scheduling the error) when the URL is bad.
std::shared_ptr<Connector> prepare(const APIRequest& request, const std::optional<EventSourceProvider>& provider,
                                   APIEventSourceHandlers handlers) {
    auto data = EventData::make(request);
    if (!data) {
        auto error =
            nsErrorPointer(Foundation::NSError(std::string(apiEventsErrorDomain), 100,
                                               {{std::string(Foundation::NSLocalizedDescriptionKey),
                                                 "Unable to prepare URL from string: " + request.urlString() + "."}}));
        reportOnMain(handlers.onError, error);
        return nullptr;
    }
    auto holder = std::make_shared<SourceHolder>();
    // The wrappers hold the holder; stopping it lets go of the source, which ends the cycle.
    auto stopHolder = [holder] { holder->stop(); };
    APIEventSourceHandlers wrappers{
        .onOpened =
            [onOpened = handlers.onOpened] {
                if (onOpened) onMain(onOpened);
            },
        .onClosed =
            [stopHolder, onClosed = handlers.onClosed] {
                logDebug("Received `closed` event, closing the connection.");
                // The holder is stopped first, on the thread that reported the close, so it has
                // already let go of the source when the caller's handler runs. This happens even
                // if the caller gave no handler.
                stopHolder();
                if (onClosed) onMain(onClosed);
            },
        .onEvent =
            [onEvent = handlers.onEvent](const APIEventMessage& m) {
                if (onEvent) onMain([onEvent, m] { onEvent(m); });
            },
        .onError =
            [stopHolder, onError = handlers.onError](const AnyError& e) {
                logDebug("Received `error` event, closing the connection.");
                stopHolder();
                reportOnMain(onError, e);
            },
    };
    auto handler = std::make_shared<APIEventHandler>(data, std::move(wrappers));
    logDebug("Adapting: " + data->method.rawValue + " " + NetworkLogText::filteredURL(data->url));
    return std::make_shared<Connector>(Connector{data, holder, std::move(handler),
                                                 provider ? *provider : liveEventSourceProvider(), handlers.onError});
}

}  // namespace

std::shared_ptr<EventData> EventData::make(const APIRequest& request) {
    const auto url = Foundation::URL::fromString(request.urlString());
    if (!url) return nullptr;
    auto data = std::make_shared<EventData>();
    data->method = request.method();
    data->url = url->absoluteString();
    if (const auto& headers = request.headers()) {
        // Added one by one so that a later duplicate wins: "Accept" followed by "accept" leaves
        // just the second.
        for (const auto& header : *headers) data->mergeHeaders({{header.name, header.value}});
    }
    data->parameters = request.parameters();
    data->bodyOverride = request.bodyOverride();
    return data;
}

void EventData::mergeHeaders(const std::map<std::string, std::string>& extra) {
    // Header names are case-insensitive: a merged name replaces the entry of any spelling.
    for (const auto& [name, value] : extra) {
        std::erase_if(headers, [&](const auto& entry) { return HTTP::equalsIgnoringCase(entry.first, name); });
        headers[name] = value;
    }
}

// Builds the lines shared by the log messages of APIEventHandler. The URL and headers go through
// NetworkLogText first, and empty headers or parameters add no line.
std::vector<std::string> EventData::descriptionLines() const {
    std::vector<std::string> lines{"- method: '" + method.rawValue + "'",
                                   "- url: '" + NetworkLogText::filteredURL(url) + "'"};
    if (!headers.empty()) {
        HTTP::HTTPHeaders list;
        for (const auto& [name, value] : headers) list.add(name, value);
        lines.push_back("- request http headers:\n" + NetworkLogText::maskedHeadersText(list));
    }
    if (parameters && !parameters->empty()) {
        try {
            const auto json = Foundation::JSONSerialization::data(
                Foundation::AnyValue(*parameters),
                static_cast<Writing>(static_cast<unsigned>(Writing::prettyPrinted) |
                                     static_cast<unsigned>(Writing::fragmentsAllowed)));
            lines.push_back("- request data:\n" + std::string(json.begin(), json.end()));
        } catch (const std::exception&) {
            // Parameters that cannot be written are left out.
        }
    }
    return lines;
}

APIEventSource::APIEventSource(std::shared_ptr<HTTP::EventSource> eventSource, std::function<void()> startHandler,
                               std::function<void()> stopHandler)
    : eventSource_(std::move(eventSource)),
      startHandler_(std::move(startHandler)),
      stopHandler_(std::move(stopHandler)) {}

void APIEventSource::start() {
    logDebug("Starting event source.");
    if (startHandler_) startHandler_();
}

void APIEventSource::stop() {
    logDebug("Stopping event source.");
    if (stopHandler_) stopHandler_();
}

EventSourceProvider liveEventSourceProvider(std::function<bool()> isRunningUnitTests) {
    if (!isRunningUnitTests) isRunningUnitTests = VurizFoundation::UnitTestGuard::isRunningUnitTests;
    return [isRunningUnitTests](const HTTP::EventSourceConfiguration& configuration) {
        // Tested at each connection, not when the provider is made, so creating the default
        // provider in a test does not abort until it is called.
        if (isRunningUnitTests()) {
            Foundation::fatalError("Live SSE connection to " + configuration.url + " attempted during unit tests. " +
                                   "Inject an eventSourceProvider instead of using the live APIEvents path.");
        }
        auto source = HTTP::EventSource::create(configuration);
        return std::make_shared<APIEventSource>(source, [source] { source->start(); }, [source] { source->stop(); });
    };
}

void APIEventStreamConnection::stop() {
    std::shared_ptr<APIEventSource> source;
    {
        std::lock_guard lock(mutex_);
        // Taking the source out under the lock leaves nothing for a repeated stop(), which matters
        // when startSession and cancel both stop the same connection.
        source.swap(eventSource_);
    }
    if (source) source->stop();
}

namespace APIEvents {

// Returns null when the URL cannot be parsed, with any onError already scheduled. The header
// callback owns the connector, so the stream still opens if the caller drops the returned task
// while headers are pending. A header provider that answers at once starts the source before this
// returns.
std::shared_ptr<APIEventStreamTask> perform(const APIRequest& request,
                                            const std::optional<EventSourceProvider>& provider,
                                            const std::shared_ptr<APICustomHeaderProviding>& prepareHeaders,
                                            APIEventSourceHandlers handlers) {
    auto connector = prepare(request, provider, std::move(handlers));
    if (!connector) return nullptr;
    if (prepareHeaders) {
        prepareHeaders->prepareCustomHeaders(
            [connector](std::map<std::string, std::string> headers) { connector->connect(headers); });
    } else {
        connector->connect({});  // no header provider: no authentication
    }
    // The holder, not the source: it stops the stream even when the headers come after this returns.
    return connector->holder;
}

namespace detail {

void SessionPreparation::cancel() {
    // The flag is set before connection_ is read. startSession does the reverse, storing the
    // connection and then testing the flag, so whichever runs first, at least one of them stops
    // the connection.
    cancelled_ = true;
    std::shared_ptr<APIEventStreamConnection> connection;
    {
        std::lock_guard lock(mutex_);
        connection = connection_;
    }
    if (connection) onMain([connection] { connection->stop(); });
}

void SessionPreparation::setConnection(std::shared_ptr<APIEventStreamConnection> connection) {
    std::lock_guard lock(mutex_);
    connection_ = std::move(connection);
}

std::shared_ptr<APIEventStreamConnection> SessionPreparation::connection() const {
    std::lock_guard lock(mutex_);
    return connection_;
}

std::shared_ptr<SessionPreparation> startSession(const APIRequest& request,
                                                 const std::shared_ptr<APICustomHeaderProviding>& prepareHeaders,
                                                 const std::optional<EventSourceProvider>& provider,
                                                 APIEventSourceHandlers handlers) {
    auto preparation = std::make_shared<SessionPreparation>();
    // Copied because the work below can run after this function has returned, when the caller's
    // request may be gone.
    auto requestCopy = std::make_shared<APIRequest>(request);
    // Weak, so pending headers do not keep a dropped preparation alive; the queued step then finds
    // null and opens nothing.
    std::weak_ptr<SessionPreparation> weak = preparation;
    auto connectWith = [weak, requestCopy, provider, handlers](std::map<std::string, std::string> headers) {
        onMain([weak, requestCopy, provider, handlers, headers = std::move(headers)] {
            auto preparation = weak.lock();
            if (!preparation || preparation->isCancelled()) return;
            // prepare runs here, after the headers have come, so a bad URL is reported late and
            // startSession still returns a non-null preparation, unlike perform.
            auto connector = prepare(*requestCopy, provider, handlers);
            if (!connector) return;
            connector->connect(headers);
            // Empty when connect failed, in which case it has already dealt with the error, or
            // when the stream has already ended.
            if (!connector->holder->current()) return;
            auto connection = std::make_shared<APIEventStreamConnection>(connector->holder->current());
            preparation->setConnection(connection);
            if (preparation->isCancelled()) connection->stop();
        });
    };
    if (prepareHeaders) {
        prepareHeaders->prepareCustomHeaders(std::move(connectWith));
    } else {
        connectWith({});  // no header provider: no authentication
    }
    return preparation;
}

}  // namespace detail
}  // namespace APIEvents
}  // namespace VurizNetworking
