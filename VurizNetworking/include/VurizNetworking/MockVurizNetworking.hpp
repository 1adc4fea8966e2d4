// MockVurizNetworking: the networking test double — queued answers instead of a network.
//
// Tests queue the answers the next requests get (served in order; a request that finds none left
// fails with `cancelled` carrying error -2, or waits for ever in a double made without answers),
// read back every request the code under test made, and hold one request in flight to observe
// loading states (`suspendNextRequest`, `waitForSuspendedRequest`, `resumeSuspendedRequest`; asking
// for a second hold while one is held is refused with std::logic_error, so no held request is ever
// orphaned). An answer of another type than the caller expects fails with `cancelled` carrying
// error -1; raw bytes are decoded into the caller's type. Copies share one state; every operation
// is thread-safe and completions run on the thread that serves the answer (the caller's, or the one
// that resumes a held request).
//
//   MockVurizNetworking mock(std::vector<MockVurizNetworking::Answer>{AnyNetworkResult::success(std::any(Course{}))});
//   feature.load(mock);  mock.state()->recordedRequests().at(0).endpoint();
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "VurizNetworking/NetworkRequest.hpp"
#include "VurizNetworking/VurizNetworking.hpp"

namespace VurizNetworking {

// One request the code under test made.
struct RecordedNetworkRequest {
    // An endpoint at a version.
    struct EndpointTarget {
        APIEndpoint endpoint;
        APIVersion version;
    };
    std::variant<EndpointTarget, std::string> target;
    HTTP::HTTPMethod method;
    bool retries = false;
    RequestParameters parameters;
    std::optional<HeaderDictionary> headers;
    APIRequestOptions options;

    // Returns the endpoint and version, or none for a URL request.
    std::optional<std::pair<APIEndpoint, APIVersion>> endpoint() const;
    // Returns the URL of a URL request, or none.
    std::optional<std::string> url() const;
    // Returns the parameters as a JSON object (dates as ISO 8601), or none without parameters or
    // when they do not form an object.
    std::optional<Parameters> parametersDictionary() const;
};

// A stream handle the double hands out: stopping it only marks it stopped.
class MockEventStreamTask final : public APIEventStreamTask {
public:
    void stop() override { isStopped = true; }
    bool isStopped = false;
};

// The stream handles the double handed out, in order. Not synchronised: open and inspect streams
// from one thread at a time.
class MockEventStreamTaskLog {
public:
    std::vector<std::shared_ptr<MockEventStreamTask>> all;
    std::shared_ptr<MockEventStreamTask> last() const { return all.empty() ? nullptr : all.back(); }
};

class MockVurizNetworking final : public VurizNetworking {
public:
    // A queued answer: a value of any type (empty: absent) or a failure.
    using Answer = AnyNetworkResult;

    // The error domain of the double's own errors.
    static constexpr std::string_view errorDomain = "MockVurizNetworking";

    class State {
    public:
        explicit State(std::vector<Answer> responses, bool parksWhenExhausted)
            : responses_(std::move(responses)), parksWhenExhausted_(parksWhenExhausted) {}

        // Returns every request made so far, in call order.
        std::vector<RecordedNetworkRequest> recordedRequests() const;
        // Appends an answer to the queue.
        void enqueue(Answer answer);
        // Holds the next request after it has been recorded. Throws std::logic_error when a request
        // is already held or a hold is already asked for.
        void suspendNextRequest();
        // Calls `completion` once a request is held (at once when one is, or when `token` is or
        // gets cancelled).
        void waitForSuspendedRequest(std::function<void()> completion, Dispatch::CancellationToken token = {});
        // Lets the held request go on; does nothing when none is held.
        void resumeSuspendedRequest();
        // Records `request` and answers it (see the file comment).
        void next(RecordedNetworkRequest request, std::function<void(Answer)> completion);
        // Returns how many answers were served.
        int requestCount() const;

    private:
        void serve(std::unique_lock<std::mutex> lock, std::function<void(Answer)> completion);

        mutable std::mutex mutex_;
        std::vector<Answer> responses_;
        int requestCount_ = 0;
        bool parksWhenExhausted_;
        bool shouldSuspendNextRequest_ = false;
        bool suspendedRequestReached_ = false;
        std::uint64_t nextWaiterId_ = 0;
        std::map<std::uint64_t, std::function<void()>> suspendedRequestWaiters_;
        std::vector<Dispatch::CancellationRegistration> waiterRegistrations_;
        std::function<void()> suspendedRequestContinuation_;
        std::vector<RecordedNetworkRequest> recordedRequests_;
        std::vector<std::function<void(Answer)>> parked_;  // never answered
    };

    // A double answering `responses` in order, then failing with error -2.
    explicit MockVurizNetworking(std::vector<Answer> responses);
    // A double answering one answer.
    static MockVurizNetworking withResponse(Answer response) {
        return MockVurizNetworking(std::vector<Answer>{std::move(response)});
    }
    // A double answering each of `values` as a success.
    template <typename T>
    static MockVurizNetworking withValues(const std::vector<T>& values) {
        std::vector<Answer> answers;
        for (const auto& value : values) answers.push_back(Answer::success(std::any(value)));
        return MockVurizNetworking(std::move(answers));
    }
    // A double without answers whose requests wait until answers are enqueued.
    MockVurizNetworking();

    const std::shared_ptr<State>& state() const { return state_; }
    // The stream handles `openEventStream` handed out (shared by all copies).
    const std::shared_ptr<MockEventStreamTaskLog>& eventStreamTasks() const { return eventStreamTasks_; }

    // Returns the double's error `code` (-1 wrong type, -2 exhausted) with `message`.
    static NetworkError mockError(std::int64_t code, const std::string& message);

    using VurizNetworking::eventStream;
    using VurizNetworking::request;
    using VurizNetworking::requestData;
    using VurizNetworking::send;
    using VurizNetworking::upload;
    using VurizNetworking::uploadEventStream;

    // Streams that end at once without elements.
    RawEventStream eventStream(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version,
                               bool retries, const RequestParameters& parameters) override;
    RawEventStream uploadEventStream(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version,
                                     bool retries, const FormFields& fields,
                                     const APIMultipartParameters& multipart) override;
    // A new MockEventStreamTask, added to `eventStreamTasks`; the handlers are never called.
    std::shared_ptr<APIEventStreamTask> openEventStream(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method,
                                                        APIVersion version, bool retries,
                                                        const RequestParameters& parameters,
                                                        APIEventSourceHandlers handlers) override;

    void request(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
                 const RequestParameters& parameters, const APIRequestOptions& options, const ExpectedType& expected,
                 std::function<void(AnyNetworkResult)> completion, Dispatch::CancellationToken token = {}) override;
    void send(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
              const RequestParameters& parameters, const APIRequestOptions& options,
              std::function<void(NetworkResult<void>)> completion, Dispatch::CancellationToken token = {}) override;
    void request(const std::string& url, const HTTP::HTTPMethod& method, bool retries,
                 const RequestParameters& parameters, const std::optional<HeaderDictionary>& headers,
                 const APIRequestOptions& options, const ExpectedType& expected,
                 std::function<void(AnyNetworkResult)> completion, Dispatch::CancellationToken token = {}) override;
    void requestData(const std::string& url, const HTTP::HTTPMethod& method, bool retries,
                     const RequestParameters& parameters, const std::optional<HeaderDictionary>& headers,
                     const APIRequestOptions& options, std::function<void(NetworkResult<Bytes>)> completion,
                     Dispatch::CancellationToken token = {}) override;
    void upload(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
                const RequestParameters& parameters, const APIMultipartParameters& multipart,
                const ExpectedType& expected, std::function<void(AnyNetworkResult)> completion,
                Dispatch::CancellationToken token = {}) override;

    // Returns `answer` converted for a caller expecting `expected` (decoding bytes with `decoder`).
    static AnyNetworkResult convert(const Answer& answer, const ExpectedType& expected,
                                    const Foundation::JSONDecoder& decoder);

private:
    std::shared_ptr<State> state_;
    std::shared_ptr<MockEventStreamTaskLog> eventStreamTasks_ = std::make_shared<MockEventStreamTaskLog>();
};

}  // namespace VurizNetworking
