/*
 * Stands in for the network in tests: requests are recorded and answered in order from a queue of
 * prepared answers. The request methods wrap the caller's completion and pass it to State::next,
 * which may hold one request until it is resumed and otherwise goes on to serve. serve picks the
 * answer, and convert fits it to the type the caller expects. A mutex guards the shared state and
 * is released before a callback runs, so callbacks may call back in. Event streams bypass the
 * queue and are not recorded.
 */
#include "VurizNetworking/MockVurizNetworking.hpp"

#include <stdexcept>

#include "VurizNetworking/JSONConversion.hpp"

namespace VurizNetworking {

// The target holds one alternative at a time, so at most one of endpoint() and url() has a value.
std::optional<std::pair<APIEndpoint, APIVersion>> RecordedNetworkRequest::endpoint() const {
    if (const auto* e = std::get_if<EndpointTarget>(&target)) return std::make_pair(e->endpoint, e->version);
    return std::nullopt;
}

std::optional<std::string> RecordedNetworkRequest::url() const {
    if (const auto* u = std::get_if<std::string>(&target)) return *u;
    return std::nullopt;
}

// Encodes the parameters with the default encoder, not the one in the recorded options, and reads
// them back as a dictionary. Parameters that are absent or do not form a dictionary give nullopt.
std::optional<Parameters> RecordedNetworkRequest::parametersDictionary() const {
    if (!parameters) return std::nullopt;
    try {
        return jsonDictionary(*parameters, *APIRequestOptions().resolvedEncoder(),
                              Foundation::JSONSerialization::ReadingOptions::fragmentsAllowed);
    } catch (const std::exception&) { return std::nullopt; }
}

std::vector<RecordedNetworkRequest> MockVurizNetworking::State::recordedRequests() const {
    std::lock_guard lock(mutex_);
    // The copy is made under the lock, so a caller can walk it while further requests are being
    // recorded.
    return recordedRequests_;
}

void MockVurizNetworking::State::enqueue(Answer answer) {
    std::lock_guard lock(mutex_);
    responses_.push_back(std::move(answer));
}

int MockVurizNetworking::State::requestCount() const {
    std::lock_guard lock(mutex_);
    return requestCount_;
}

// Arms the hold for the next request. There is one continuation slot, so arming again while a
// request is armed or held throws instead of overwriting the first.
void MockVurizNetworking::State::suspendNextRequest() {
    std::lock_guard lock(mutex_);
    if (suspendedRequestContinuation_ || shouldSuspendNextRequest_) {
        throw std::logic_error("MockVurizNetworking: a request is already held or about to be; resume it first");
    }
    shouldSuspendNextRequest_ = true;
}

// Runs the completion once a request is held, or at once if one already is or the token is
// cancelled. Otherwise the completion waits in the map under an id. Whichever comes first, the
// held request or the cancellation, takes it out under the lock and runs it, so it runs only once.
void MockVurizNetworking::State::waitForSuspendedRequest(std::function<void()> completion,
                                                         Dispatch::CancellationToken token) {
    std::unique_lock lock(mutex_);
    if (suspendedRequestReached_ || token.isCancelled()) {
        lock.unlock();
        completion();
        return;
    }
    const auto id = nextWaiterId_++;
    suspendedRequestWaiters_.emplace(id, std::move(completion));
    // The handler below takes the same mutex, so registering it with the lock held would deadlock
    // if it ran inside onCancel.
    lock.unlock();
    // A cancelled waiter stops waiting: its entry is removed and it returns.
    auto registration = token.onCancel([this, id] {
        std::unique_lock inner(mutex_);
        auto it = suspendedRequestWaiters_.find(id);
        // No entry means a request was held first and next() already took the waiters.
        if (it == suspendedRequestWaiters_.end()) return;
        auto waiter = std::move(it->second);
        suspendedRequestWaiters_.erase(it);
        inner.unlock();
        waiter();
    });
    lock.lock();
    waiterRegistrations_.push_back(std::move(registration));
}

// Takes the continuation out under the lock and runs it after unlocking, because it locks the same
// mutex. Without a held request nothing happens, and an armed hold stays armed.
void MockVurizNetworking::State::resumeSuspendedRequest() {
    std::unique_lock lock(mutex_);
    auto continuation = std::move(suspendedRequestContinuation_);
    // A moved-from std::function has an unspecified state, and suspendNextRequest() tests this
    // one, so it is cleared explicitly.
    suspendedRequestContinuation_ = nullptr;
    lock.unlock();
    if (continuation) continuation();
}

void MockVurizNetworking::State::next(RecordedNetworkRequest request, std::function<void(Answer)> completion) {
    std::unique_lock lock(mutex_);
    // Recorded before the hold is considered, so a test can inspect a request while it is still
    // held.
    recordedRequests_.push_back(std::move(request));
    if (shouldSuspendNextRequest_) {
        // Disarmed here, so requests made during the hold pass straight through. The held one has
        // not taken an answer yet: with A and B queued, a second request gets A and the held one
        // gets B when resumed.
        shouldSuspendNextRequest_ = false;
        suspendedRequestReached_ = true;
        std::map<std::uint64_t, std::function<void()>> waiters;
        // Moved to a local map so that the waiters can run after the unlock.
        waiters.swap(suspendedRequestWaiters_);
        suspendedRequestContinuation_ = [this, completion = std::move(completion)]() mutable {
            std::unique_lock inner(mutex_);
            // Cleared on resumption, so a later waitForSuspendedRequest() waits for the next hold
            // instead of returning for this one.
            suspendedRequestReached_ = false;
            serve(std::move(inner), std::move(completion));
        };
        lock.unlock();
        for (auto& [id, waiter] : waiters) waiter();
        return;
    }
    serve(std::move(lock), std::move(completion));
}

// Takes over a lock that is already held, so picking the answer is one step with the work of the
// caller. It unlocks before running the completion, which may start another request at once.
void MockVurizNetworking::State::serve(std::unique_lock<std::mutex> lock, std::function<void(Answer)> completion) {
    if (requestCount_ < static_cast<int>(responses_.size())) {
        // requestCount_ doubles as the index of the next answer. It therefore counts answers
        // handed out, while held, parked and refused requests leave it alone.
        auto answer = responses_[static_cast<std::size_t>(requestCount_++)];
        lock.unlock();
        completion(std::move(answer));
        return;
    }
    if (parksWhenExhausted_) {
        // The completion is stored without being called, so the request stays pending. enqueue()
        // does not touch parked completions; a new answer goes to the next request served.
        parked_.push_back(std::move(completion));
        return;
    }
    // With two answers used up, requestCount_ is 2 and the message speaks of request #3 and 2
    // responses.
    const auto message = "Mock exhausted: SUT made request #" + std::to_string(requestCount_ + 1) + " but only " +
                         std::to_string(responses_.size()) + " response(s) were queued.";
    lock.unlock();
    completion(Answer::failure(mockError(-2, message)));
}

// A mock given a list fails requests past its end, even if the list is empty, while the default
// constructor below parks them.
MockVurizNetworking::MockVurizNetworking(std::vector<Answer> responses)
    : state_(std::make_shared<State>(std::move(responses), false)) {}

MockVurizNetworking::MockVurizNetworking() : state_(std::make_shared<State>(std::vector<Answer>{}, true)) {}

// The cancelled kind makes NetworkError::isRetryable() false, so retry logic that asks it does not
// repeat a request the mock could not answer.
NetworkError MockVurizNetworking::mockError(std::int64_t code, const std::string& message) {
    return NetworkError::cancelled(std::make_shared<Foundation::NSError>(
        std::string(errorDomain), code,
        Foundation::ErrorUserInfo{{std::string(Foundation::NSLocalizedDescriptionKey), message}}));
}

// Fits an answer to the expected type, trying the direct matches before decoding. Failures pass
// through, an empty value may become the type's absent value, and an exact type match is returned
// as is, so bytes requested as bytes are never decoded. Next comes wrapping, then decoding of
// bytes. What remains is a mismatch, reported with code -1.
AnyNetworkResult MockVurizNetworking::convert(const Answer& answer, const ExpectedType& expected,
                                              const Foundation::JSONDecoder& decoder) {
    if (answer.isFailure()) return answer;
    const std::any& value = *answer.asSuccess();
    if (!value.has_value() && expected.absentValue) return AnyNetworkResult::success(expected.absentValue());
    if (value.has_value() && std::type_index(value.type()) == expected.type) return answer;
    if (value.has_value() && expected.wrappingValue) {
        // A wrapper that declines returns nothing, and the value can still be decoded below if it
        // holds bytes.
        if (auto wrapped = expected.wrappingValue(value)) return AnyNetworkResult::success(std::move(*wrapped));
    }
    // The pointer form of any_cast gives null for another type or an empty value instead of
    // throwing.
    if (const auto* bytes = std::any_cast<Bytes>(&value)) {
        try {
            return AnyNetworkResult::success(expected.decode(*bytes, decoder));
        } catch (const Foundation::Error& error) {
            return AnyNetworkResult::failure(
                NetworkError::decoding(std::make_shared<Foundation::NSError>(Foundation::NSError::bridging(error))));
        } catch (const std::exception& error) {
            return AnyNetworkResult::failure(
                NetworkError::decoding(std::make_shared<Foundation::NSError>(Foundation::NSError::bridging(error))));
        }
    }
    return AnyNetworkResult::failure(mockError(
        -1, "Handler returned " + unqualifiedTypeName(value) + " but caller expected " + expected.name + "."));
}

void MockVurizNetworking::request(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version,
                                  bool retries, const RequestParameters& parameters, const APIRequestOptions& options,
                                  const ExpectedType& expected, std::function<void(AnyNetworkResult)> completion,
                                  Dispatch::CancellationToken) {
    // The decoder is resolved now and captured by shared pointer, so it outlives the caller's
    // options if the answer is held or parked.
    state_->next(
        {RecordedNetworkRequest::EndpointTarget{endpoint, version}, method, retries, parameters, std::nullopt, options},
        [expected, decoder = options.resolvedDecoder(), completion](Answer answer) {
            completion(convert(answer, expected, *decoder));
        });
}

void MockVurizNetworking::send(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version,
                               bool retries, const RequestParameters& parameters, const APIRequestOptions& options,
                               std::function<void(NetworkResult<void>)> completion, Dispatch::CancellationToken) {
    state_->next(
        {RecordedNetworkRequest::EndpointTarget{endpoint, version}, method, retries, parameters, std::nullopt, options},
        [completion](Answer answer) {
            // Only failure matters here; a queued success counts whatever value it carries, so no
            // conversion is needed.
            if (const auto* error = answer.asFailure()) {
                completion(NetworkResult<void>::failure(*error));
            } else {
                completion(NetworkResult<void>::success());
            }
        });
}

void MockVurizNetworking::request(const std::string& url, const HTTP::HTTPMethod& method, bool retries,
                                  const RequestParameters& parameters, const std::optional<HeaderDictionary>& headers,
                                  const APIRequestOptions& options, const ExpectedType& expected,
                                  std::function<void(AnyNetworkResult)> completion, Dispatch::CancellationToken) {
    state_->next({url, method, retries, parameters, headers, options},
                 [expected, decoder = options.resolvedDecoder(), completion](Answer answer) {
                     completion(convert(answer, expected, *decoder));
                 });
}

void MockVurizNetworking::requestData(const std::string& url, const HTTP::HTTPMethod& method, bool retries,
                                      const RequestParameters& parameters,
                                      const std::optional<HeaderDictionary>& headers, const APIRequestOptions& options,
                                      std::function<void(NetworkResult<Bytes>)> completion,
                                      Dispatch::CancellationToken) {
    state_->next({url, method, retries, parameters, headers, options}, [completion](Answer answer) {
        // Going through convert turns a queued value that cannot become bytes into a failure, so
        // the cast below is reached only on success.
        const auto converted = convert(answer, ExpectedType::of<Bytes>(), *APIRequestOptions().resolvedDecoder());
        if (const auto* error = converted.asFailure()) {
            completion(NetworkResult<Bytes>::failure(*error));
        } else {
            completion(NetworkResult<Bytes>::success(std::any_cast<Bytes>(*converted.asSuccess())));
        }
    });
}

void MockVurizNetworking::upload(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version,
                                 bool retries, const RequestParameters& parameters, const APIMultipartParameters&,
                                 const ExpectedType& expected, std::function<void(AnyNetworkResult)> completion,
                                 Dispatch::CancellationToken) {
    // The multipart parameters are left out of the record, and default options fill the place of
    // the ones this method does not receive.
    state_->next({RecordedNetworkRequest::EndpointTarget{endpoint, version}, method, retries, parameters, std::nullopt,
                  APIRequestOptions()},
                 [expected, completion](Answer answer) {
                     completion(convert(answer, expected, *APIRequestOptions().resolvedDecoder()));
                 });
}

namespace {
RawEventStream endedStream() {
    auto [stream, continuation] = RawEventStream::makeStream();
    // Finished before it is handed out, so a reader sees the end at once instead of waiting for
    // events.
    continuation.finish();
    return stream;
}
}  // namespace

RawEventStream MockVurizNetworking::eventStream(const APIEndpoint&, const HTTP::HTTPMethod&, APIVersion, bool,
                                                const RequestParameters&) {
    return endedStream();
}

RawEventStream MockVurizNetworking::uploadEventStream(const APIEndpoint&, const HTTP::HTTPMethod&, APIVersion, bool,
                                                      const FormFields&, const APIMultipartParameters&) {
    return endedStream();
}

std::shared_ptr<APIEventStreamTask> MockVurizNetworking::openEventStream(const APIEndpoint&, const HTTP::HTTPMethod&,
                                                                         APIVersion, bool, const RequestParameters&,
                                                                         APIEventSourceHandlers) {
    auto task = std::make_shared<MockEventStreamTask>();
    // The task is shared with this list, which keeps it reachable after the caller lets go. The
    // handlers are not stored, so nothing is delivered through them.
    eventStreamTasks_->all.push_back(task);
    return task;
}

}  // namespace VurizNetworking
