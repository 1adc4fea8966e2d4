/*
 * Carries a data request from start to delivery. resume leads to performAttempt, which obtains the
 * URL request and lets the interceptor adapt it; startTransfer hands it to the engine, and
 * didComplete judges the outcome. A failure goes to handleFailure, which may lead back to
 * performAttempt for a retry, while finish ends the request once and delivers the response. The
 * steps share Request::Impl, whose mutex guards the state that changes between threads, and their
 * callbacks hold it by shared pointer. The completion, its queue and the options have to be set
 * before resume, as responseData does.
 */
#include "HTTP/Request.h"

#include <algorithm>

#include "Foundation/URLError.h"
#include "RequestImpl.h"

namespace HTTP {
namespace {

using ImplPtr = std::shared_ptr<Request::Impl>;

// Declared early because retries close a circle: handleFailure leads to retryNow, which starts the
// next attempt.
void performAttempt(const ImplPtr& impl);

Foundation::NSError urlError(Foundation::URLError::Code code, const std::string& url) {
    return Foundation::NSError::bridging(static_cast<const Foundation::Error&>(Foundation::URLError(code, url)));
}

// Ends the request with `error` (none: the response decides) and delivers the response: at once when
// called on the completion queue (`onCompletionQueue`), by submitting it there otherwise.
void finish(const ImplPtr& impl, std::optional<HTTPClientError> error, bool onCompletionQueue = false) {
    // What the end of the request needs is moved from `impl` into these locals under the lock and
    // used after it is released. The cleanup and the completion are outside code that may call the
    // request's methods, which take the same mutex.
    DataResponse response;
    std::function<void(DataResponse)> completion;
    std::shared_ptr<Dispatch::Queue> queue;
    std::function<void()> cleanup;
    std::shared_ptr<Request> keepAlive;
    std::vector<Dispatch::CancellationRegistration> registrations;  // released outside the lock
    {
        std::lock_guard lock(impl->mutex);
        // Several paths can end a request, such as a cancel and a transfer that completes late.
        // The first one wins and the others return here, so the completion runs at most once.
        if (impl->phase == Request::Impl::Phase::finished) return;
        impl->phase = Request::Impl::Phase::finished;
        // Cancellation overrides any other outcome, even a successful transfer whose result was
        // not delivered yet.
        if (impl->cancelled) error = HTTPClientError::explicitlyCancelled();
        if (error) impl->error = error;
        if (!impl->requests.empty()) response.request = impl->requests.back();
        response.response = impl->response;
        response.earlyResponse = impl->earlyResponse;
        response.duration = std::chrono::duration<double>(std::chrono::steady_clock::now() - impl->startTime).count();
        using R = Foundation::Result<std::vector<std::uint8_t>, HTTPClientError>;
        // The body travels in one place only: in `data` next to an error, or in the result on
        // success.
        if (error) {
            response.result = R::failure(*error);
            response.data = std::move(impl->data);
        } else if (!impl->data || impl->data->empty()) {
            // An empty body is a success only if the status code or the method is listed in the
            // options. With 204 in emptyResponseCodes, a 204 yields empty bytes; without it, and
            // with the method unlisted, it fails with inputDataNilOrZeroLength.
            const bool emptyAllowed =
                (impl->response && impl->options.emptyResponseCodes.contains(impl->response->statusCode)) ||
                (response.request && impl->options.emptyRequestMethods.contains(response.request->method));
            response.result = emptyAllowed ? R::success({}) : R::failure(HTTPClientError::inputDataNilOrZeroLength());
            if (!emptyAllowed) response.data = std::move(impl->data);
        } else {
            response.result = R::success(std::move(*impl->data));
        }
        impl->data.reset();
        completion = std::move(impl->completion);
        queue = impl->completionQueue;
        cleanup = std::move(impl->cleanup);
        // Ends the ownership circle that resume set up between the request and `impl`; left in
        // place, it would keep both alive forever.
        keepAlive = std::move(impl->keepAlive);
        registrations.swap(impl->registrations);
        impl->pendingRetry.reset();
    }
    if (cleanup) cleanup();
    if (completion && queue && onCompletionQueue) {
        completion(std::move(response));
    } else if (completion && queue) {
        // The posted block holds `keepAlive`, so the request outlives its completion even if the
        // caller has dropped it.
        queue->async([completion = std::move(completion), response = std::move(response), keepAlive]() mutable {
            completion(std::move(response));
        });
    }
}

void onRoot(const ImplPtr& impl, std::function<void()> work) { impl->core->rootQueue->async(std::move(work)); }

void retryNow(const ImplPtr& impl) {
    {
        std::lock_guard lock(impl->mutex);
        // Must be cleared before the attempt starts: cancel takes a pending retry to mean that
        // nothing is running, and would finish the request itself.
        impl->pendingRetry.reset();
        ++impl->retryCount;
    }
    performAttempt(impl);
}

// Offers a failed attempt to the retriers, then retries or finishes.
void handleFailure(const ImplPtr& impl, HTTPClientError error, bool onCompletionQueue = false) {
    std::shared_ptr<Request> self;
    {
        std::lock_guard lock(impl->mutex);
        impl->error = error;
        self = impl->keepAlive;
        // Without an interceptor, after a cancel, or once finish has taken keepAlive, there is
        // nobody to ask, and the failure is final.
        if (impl->cancelled || !impl->interceptor || !self) self.reset();
    }
    if (!self) {
        finish(impl, error, onCompletionQueue);
        return;
    }
    // Called without the lock, since the retrier may use the request. It may answer later and from
    // any thread: `self` keeps the request alive until then, and onRoot brings the decision back
    // to the root queue.
    impl->interceptor->retry(*self, *impl->session, error, [impl, self, error](RetryResult result) {
        onRoot(impl, [impl, error, result = std::move(result)] {
            switch (result.kind()) {
                case RetryResult::Kind::retry:
                    retryNow(impl);
                    return;
                case RetryResult::Kind::retryWithDelay: {
                    // One lock covers both the check and the storing of the timer, so a concurrent
                    // cancel is either seen here or finds the timer and stops it. The break
                    // releases the lock before the finish below takes it again.
                    std::lock_guard lock(impl->mutex);
                    if (impl->cancelled) break;
                    impl->pendingRetry = impl->core->scheduler->scheduleAfter(
                        Dispatch::fromSeconds(result.delay()), [impl] { onRoot(impl, [impl] { retryNow(impl); }); });
                    return;
                }
                case RetryResult::Kind::doNotRetry:
                    finish(impl, error);
                    return;
                case RetryResult::Kind::doNotRetryWithError:
                    finish(impl, HTTPClientError::requestRetryFailed(
                                     *result.error(),
                                     Foundation::NSError::bridging(static_cast<const Foundation::Error&>(error))));
                    return;
            }
            // A retry was due but the request was cancelled meanwhile.
            finish(impl, HTTPClientError::explicitlyCancelled());
        });
    });
}

// Judges the outcome of an attempt's transfer; `onCompletionQueue` when this runs on the completion queue.
void didComplete(const ImplPtr& impl, detail::TransferOutcome outcome, bool onCompletionQueue) {
    const URLRequest* sentRequest = nullptr;
    std::vector<Validator> validators;
    {
        std::lock_guard lock(impl->mutex);
        // The transfer is over, so a later cancel must not pass its id to the engine.
        impl->transferId.reset();
        // The response and body of a cancelled attempt are dropped. If only `impl->cancelled` was
        // set, the response is still empty from startTransfer, so the code below takes a failure
        // path, and finish turns that into the cancellation error.
        if (outcome.cancelled || impl->cancelled) {
            impl->cancelled = true;
        } else if (outcome.response) {
            impl->response = std::move(outcome.response);
            impl->data = std::move(outcome.body);
        } else {
            impl->response.reset();
        }
        impl->earlyResponse = std::move(outcome.earlyAnswer);
        // Only this completion changes the list (a retry adds to it after it), so the entry stays put.
        sentRequest = &impl->requests.back();
        // Copied so that the validators, which are caller code, run without the lock.
        validators = impl->validators;
    }
    const URLRequest& sent = *sentRequest;
    if (outcome.cancelled) {
        finish(impl, HTTPClientError::explicitlyCancelled(), onCompletionQueue);
        return;
    }
    if (outcome.curlCode != 0) {
        using Code = Foundation::URLError::Code;
        // The flags tell more than the curl code and are tested first; if several are set, the
        // earliest in this chain names the error.
        const auto code = outcome.tooLarge        ? Code::dataLengthExceedsMaximum
                          : outcome.timedOut      ? Code::timedOut
                          : outcome.answeredEarly ? Code::badServerResponse
                                                  : Foundation::URLError::codeForTransportFailure(
                                                        outcome.curlCode, static_cast<int>(outcome.osErrno));
        handleFailure(impl, HTTPClientError::sessionTaskFailed(urlError(code, sent.url)), onCompletionQueue);
        return;
    }
    if (!impl->response) {
        handleFailure(
            impl, HTTPClientError::sessionTaskFailed(urlError(Foundation::URLError::Code::badServerResponse, sent.url)),
            onCompletionQueue);
        return;
    }
    // Only this transfer's completion writes the response and the body, so they are read in place,
    // without the lock.
    static const std::vector<std::uint8_t> noBody;
    const std::vector<std::uint8_t>& body = impl->data ? *impl->data : noBody;
    for (const auto& validator : validators) {
        // Validators run in the order they were added, and the first failure decides; the rest are
        // not asked.
        if (auto failure = validator(sent, *impl->response, body)) {
            handleFailure(impl, std::move(*failure), onCompletionQueue);
            return;
        }
    }
    finish(impl, std::nullopt, onCompletionQueue);
}

void startTransfer(const ImplPtr& impl, URLRequest request) {
    // Held until the transfer id is stored. A concurrent cancel is therefore either seen by the
    // check below or finds the id, and a fast completion waits in didComplete, so its reset of the
    // id cannot be overwritten by the assignment.
    std::lock_guard lock(impl->mutex);
    if (impl->cancelled || impl->phase == Request::Impl::Phase::finished) {
        // Posted instead of called, because finish locks the mutex held here.
        impl->core->rootQueue->async([impl] { finish(impl, HTTPClientError::explicitlyCancelled()); });
        return;
    }
    // The transfer sends the request as recorded, without a copy of its body: the entry stays put and
    // alive (the completion holds `impl`) until the transfer ends, and only the next attempt adds one.
    impl->requests.push_back(std::move(request));
    // Clears what an earlier attempt left, so that a failure of this one is not delivered with an
    // old answer.
    impl->response.reset();
    impl->earlyResponse.reset();
    impl->data.reset();
    // Without retriers, validating is all that is left before the response is delivered: the
    // transfer completes on the completion queue, which delivers it there at once. With retriers, on
    // the root queue, which asks them.
    const bool direct = !impl->interceptor && impl->completionQueue;
    std::function<void(const HTTPURLResponse&)> onHead;
    if (impl->options.onResponseHead && impl->completionQueue) {
        // Posted from the engine's thread before the transfer's end is: it runs first on a serial queue.
        onHead = [queue = impl->completionQueue, hook = impl->options.onResponseHead](const HTTPURLResponse& head) {
            queue->async([hook, head] { hook(head); });
        };
    }
    std::function<void()> onBodyMoving;
    if (impl->options.onBodyMoving && impl->completionQueue) {
        onBodyMoving = [queue = impl->completionQueue, hook = impl->options.onBodyMoving] { queue->async(hook); };
    }
    // `direct` picks the queue and also tells finish, through didComplete, that it already runs on
    // the completion queue. The two uses must agree, or the completion would be called on the
    // wrong queue.
    impl->transferId = impl->core->engine->startBorrowing(
        impl->requests.back(), direct ? impl->completionQueue : impl->core->rootQueue,
        [impl, direct](detail::TransferOutcome outcome) { didComplete(impl, std::move(outcome), direct); },
        impl->options.keptBodyBytes, std::move(onHead), std::move(onBodyMoving));
}

void performAttempt(const ImplPtr& impl) {
    std::optional<URLRequest> base;
    {
        std::lock_guard lock(impl->mutex);
        if (impl->cancelled) {
            impl->core->rootQueue->async([impl] { finish(impl, HTTPClientError::explicitlyCancelled()); });
            return;
        }
        // Retriers may send the request again, so with an interceptor it is kept; without one there
        // is a single attempt, which takes it.
        if (impl->baseRequest && impl->interceptor) {
            base = impl->baseRequest;
        } else if (impl->baseRequest) {
            base = std::move(impl->baseRequest);
            // Moving from an optional leaves it engaged with a moved-from value, hence the reset.
            impl->baseRequest.reset();
        }
    }
    // Reached when no ready request was supplied. With an interceptor the result is kept, so a
    // retry adapts the original request again rather than an already adapted one. If makeRequest
    // throws, nothing is kept, and a retry calls it anew.
    if (!base) {
        try {
            base = impl->makeRequest();
        } catch (const HTTPClientError& error) {
            handleFailure(impl, error);
            return;
        }
        if (impl->interceptor) {
            std::lock_guard lock(impl->mutex);
            impl->baseRequest = base;
        }
    }
    if (!impl->interceptor) {
        startTransfer(impl, std::move(*base));
        return;
    }
    // Captured by the callback, so the request lives until the adapter has answered.
    auto self = impl->keepAlive;
    impl->interceptor->adapt(
        std::move(*base), *impl->session, [impl, self](Foundation::Result<URLRequest, Foundation::NSError> result) {
            onRoot(impl, [impl, result = std::move(result)] {
                if (const auto* adapted = result.asSuccess()) {
                    startTransfer(impl, *adapted);
                } else {
                    handleFailure(impl, HTTPClientError::requestAdaptationFailed(*result.asFailure()));
                }
            });
        });
}

// Lists the media types of the Accept header without their parameters: "text/html;q=0.9,
// application/json" gives text/html and application/json. A missing header gives an empty list.
std::vector<std::string> acceptableContentTypes(const URLRequest& request) {
    std::vector<std::string> types;
    const auto accept = request.headers.value("Accept");
    if (!accept) return types;
    std::size_t start = 0;
    // `start` may equal the size after a trailing comma; substr then returns an empty item, which
    // is skipped.
    while (start <= accept->size()) {
        const auto comma = accept->find(',', start);
        std::string item = accept->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        item = item.substr(0, item.find(';'));
        item.erase(0, item.find_first_not_of(" \t"));
        // For an item of blanks only, the line above has erased everything; npos + 1 then wraps to
        // 0 and this erases nothing.
        item.erase(item.find_last_not_of(" \t") + 1);
        if (!item.empty()) types.push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return types;
}

bool mediaTypeMatches(const std::string& acceptable, const std::string& received) {
    if (acceptable == "*/*" || acceptable == "*") return true;
    const auto a = acceptable.find('/');
    const auto r = received.find('/');
    if (a == std::string::npos || r == std::string::npos) return false;
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
        return s;
    };
    const std::string aType = lower(acceptable.substr(0, a)), aSub = lower(acceptable.substr(a + 1));
    const std::string rType = received.substr(0, r), rSub = received.substr(r + 1);
    return (aType == "*" || aType == rType) && (aSub == "*" || aSub == rSub);
}

}  // namespace

Request::~Request() = default;

unsigned Request::retryCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->retryCount;
}

// Holds one entry for each attempt that reached startTransfer, in order and as adapted. The copy
// lets the caller read it without the lock.
std::vector<URLRequest> Request::requests() const {
    std::lock_guard lock(impl_->mutex);
    return {impl_->requests.begin(), impl_->requests.end()};
}

std::optional<URLRequest> Request::lastRequest() const {
    std::lock_guard lock(impl_->mutex);
    if (impl_->requests.empty()) return std::nullopt;
    return impl_->requests.back();
}

std::optional<HTTPURLResponse> Request::response() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->response;
}

std::optional<HTTPClientError> Request::error() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->error;
}

bool Request::isCancelled() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->cancelled;
}

bool Request::isFinished() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->phase == Impl::Phase::finished;
}

// Only the first call has an effect. From here until finish the request owns itself through
// keepAlive, so the caller may drop its pointer; shared_from_this requires that a shared_ptr
// already owns it.
void Request::resume() {
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->phase != Impl::Phase::initialized) return;
        impl_->phase = Impl::Phase::resumed;
        impl_->startTime = std::chrono::steady_clock::now();
        impl_->keepAlive = shared_from_this();
    }
    // A ready URL request without adapters goes straight to the transfer thread.
    if (impl_->makesRequestCheaply && !impl_->interceptor) {
        performAttempt(impl_);
        return;
    }
    onRoot(impl_, [impl = impl_] { performAttempt(impl); });
}

// What follows depends on the stage. A running transfer is cancelled in the engine, and its
// completion ends the request; a waiting retry is stopped and the request finished from here. At
// any other stage only the flag is set, and the next step, such as performAttempt or
// startTransfer, sees it and finishes. A request that was never resumed therefore stays unfinished
// until resume is called.
void Request::cancel() {
    std::optional<std::uint64_t> transfer;
    bool finishNow = false;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->cancelled || impl_->phase == Impl::Phase::finished) return;
        impl_->cancelled = true;
        transfer = impl_->transferId;
        if (impl_->pendingRetry) {
            impl_->pendingRetry->cancel();
            impl_->pendingRetry.reset();
            // With the timer stopped, no callback is left that would finish the request.
            finishNow = true;
        }
    }
    if (transfer) impl_->core->engine->cancel(*transfer);
    if (finishNow) onRoot(impl_, [impl = impl_] { finish(impl, HTTPClientError::explicitlyCancelled()); });
}

void Request::cancelWhen(const Dispatch::CancellationToken& token) {
    // Weak, so that a long-lived token does not keep the request alive.
    std::weak_ptr<Request> weak = weak_from_this();
    auto registration = token.onCancel([weak] {
        if (auto self = weak.lock()) self->cancel();
    });
    // Taken only after onCancel, so that a callback running during that call can lock the mutex in
    // cancel. Once the request is finished, its list has been emptied for good, so the
    // registration is dropped instead of stored.
    std::lock_guard lock(impl_->mutex);
    if (impl_->phase != Impl::Phase::finished) impl_->registrations.push_back(std::move(registration));
}

std::shared_ptr<DataRequest> DataRequest::validate() {
    std::lock_guard lock(impl_->mutex);
    impl_->validators.push_back([](const URLRequest& request, const HTTPURLResponse& response,
                                   const std::vector<std::uint8_t>& body) -> std::optional<HTTPClientError> {
        if (response.statusCode < 200 || response.statusCode > 299) {
            return HTTPClientError::unacceptableStatusCode(response.statusCode);
        }
        const auto acceptable = acceptableContentTypes(request);
        // Content types are compared only if the request named some and there is a body to judge.
        if (acceptable.empty() || body.empty()) return std::nullopt;
        const auto mime = response.mimeType();
        if (std::any_of(acceptable.begin(), acceptable.end(), [](const std::string& t) { return t == "*/*"; })) {
            return std::nullopt;
        }
        if (mime && std::any_of(acceptable.begin(), acceptable.end(),
                                [&](const std::string& t) { return mediaTypeMatches(t, *mime); })) {
            return std::nullopt;
        }
        return HTTPClientError::unacceptableContentType(acceptable, mime.value_or(""));
    });
    return std::static_pointer_cast<DataRequest>(shared_from_this());
}

// Judges the status code alone, without the content type check of the other overload: with only
// 404 in the set, a 404 passes and a 200 fails.
std::shared_ptr<DataRequest> DataRequest::validate(std::set<int> acceptableStatusCodes) {
    std::lock_guard lock(impl_->mutex);
    impl_->validators.push_back(
        [codes = std::move(acceptableStatusCodes)](const URLRequest&, const HTTPURLResponse& response,
                                                   const std::vector<std::uint8_t>&) -> std::optional<HTTPClientError> {
            if (codes.contains(response.statusCode)) return std::nullopt;
            return HTTPClientError::unacceptableStatusCode(response.statusCode);
        });
    return std::static_pointer_cast<DataRequest>(shared_from_this());
}

void DataRequest::responseData(std::shared_ptr<Dispatch::Queue> queue, DataResponseOptions options,
                               std::function<void(DataResponse)> completion) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->completionQueue = std::move(queue);
        impl_->options = std::move(options);
        impl_->completion = std::move(completion);
    }
    // Comes after the block because resume takes the same lock, and after the settings because
    // startTransfer reads the queue and the options.
    resume();
}

namespace detail {

// A given `request` becomes the base request, so the first attempt does not call `makeRequest`.
// `makesRequestCheaply` lets resume run that attempt on the caller's thread when there is no
// interceptor.
std::shared_ptr<DataRequest> makeDataRequest(std::shared_ptr<Session> session, std::shared_ptr<Session::Core> core,
                                             std::shared_ptr<RequestInterceptor> interceptor,
                                             std::function<URLRequest()> makeRequest, std::function<void()> cleanup,
                                             bool makesRequestCheaply, std::optional<URLRequest> request) {
    auto impl = std::make_shared<Request::Impl>();
    impl->baseRequest = std::move(request);
    impl->session = std::move(session);
    impl->core = std::move(core);
    impl->interceptor = std::move(interceptor);
    impl->makeRequest = std::move(makeRequest);
    impl->cleanup = std::move(cleanup);
    impl->makesRequestCheaply = makesRequestCheaply;
    return std::make_shared<DataRequest>(std::move(impl));
}

}  // namespace detail

}  // namespace HTTP
