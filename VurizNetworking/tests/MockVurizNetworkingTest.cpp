#include "VurizNetworking/MockVurizNetworking.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace VurizNetworking {
namespace {

using Answer = MockVurizNetworking::Answer;

// The double answers on the calling thread (or the resuming one), so results are there at once.
template <typename T>
std::optional<NetworkResult<T>> call(MockVurizNetworking& mock,
                                     const APIEndpoint& endpoint = APIEndpoint::lookupABID("x")) {
    std::optional<NetworkResult<T>> result;
    mock.request<T>(endpoint, HTTP::HTTPMethod::get(), APIVersion::v2, true, std::nullopt, APIRequestOptions(),
                    [&](NetworkResult<T> r) { result = std::move(r); });
    return result;
}

const Foundation::NSError& mockErrorOf(const NetworkResult<int>& result) {
    return dynamic_cast<const Foundation::NSError&>(*result.asFailure()->underlyingError());
}

TEST(MockVurizNetworking, AnswersInOrderThenReportsExhaustionUntilMoreAreQueued) {
    auto mock = MockVurizNetworking::withValues(std::vector<int>{1, 2});
    EXPECT_EQ(*call<int>(mock)->asSuccess(), 1);
    EXPECT_EQ(*call<int>(mock)->asSuccess(), 2);
    const auto third = *call<int>(mock);
    ASSERT_TRUE(third.isFailure());
    EXPECT_TRUE(third.asFailure()->isCancelled());
    EXPECT_EQ(mockErrorOf(third).domain(), "MockVurizNetworking");
    EXPECT_EQ(mockErrorOf(third).code(), -2);
    EXPECT_EQ(mockErrorOf(third).localizedDescription(),
              "Mock exhausted: SUT made request #3 but only 2 response(s) were queued.");
    mock.state()->enqueue(Answer::success(std::any(3)));
    EXPECT_EQ(*call<int>(mock)->asSuccess(), 3);
    EXPECT_EQ(mock.state()->recordedRequests().size(), 4u);
}

TEST(MockVurizNetworking, AnswersOfAnotherTypeFailNamingBothTypes) {
    auto mock = MockVurizNetworking::withResponse(Answer::success(std::any(std::string("text"))));
    const auto result = *call<int>(mock);
    EXPECT_EQ(mockErrorOf(result).code(), -1);
    EXPECT_EQ(mockErrorOf(result).localizedDescription(), "Handler returned String but caller expected Int.");
}

TEST(MockVurizNetworking, APlainValueServesAnOptionalCaller) {
    auto mock = MockVurizNetworking(std::vector<Answer>{Answer::success(std::any(5)), Answer::success(std::any()),
                                                        Answer::success(std::any(std::string("five")))});
    EXPECT_EQ(*call<std::optional<int>>(mock)->asSuccess(), std::optional<int>(5));
    EXPECT_EQ(*call<std::optional<int>>(mock)->asSuccess(), std::nullopt);
    const auto wrongType = *call<std::optional<int>>(mock);
    EXPECT_EQ(
        dynamic_cast<const Foundation::NSError&>(*wrongType.asFailure()->underlyingError()).localizedDescription(),
        "Handler returned String but caller expected Optional<Int>.");
}

TEST(MockVurizNetworking, BytesAreDecodedForTypedCallersAndReturnedAsIsForData) {
    const Bytes json{'4', '2'};
    auto mock = MockVurizNetworking(std::vector<Answer>{
        Answer::success(std::any(json)), Answer::success(std::any(json)), Answer::success(std::any(Bytes{'x'}))});
    EXPECT_EQ(*call<int>(mock)->asSuccess(), 42);
    std::optional<NetworkResult<Bytes>> data;
    mock.requestData("https://a.test", HTTP::HTTPMethod::get(), std::nullopt, std::nullopt, APIRequestOptions(),
                     [&](NetworkResult<Bytes> r) { data = r; });
    EXPECT_EQ(*data->asSuccess(), json);
    EXPECT_TRUE(call<int>(mock)->asFailure()->isDecoding());
}

TEST(MockVurizNetworking, SendSucceedsForAnySuccessAndRecordsTheCall) {
    auto mock = MockVurizNetworking::withResponse(Answer::success(std::any(std::string("ignored"))));
    std::optional<NetworkResult<void>> result;
    struct Body {
        int n = 7;
        static constexpr auto codingFields() { return std::tuple{Foundation::field("n", &Body::n)}; }
    };
    mock.send(APIEndpoint::lookupABID("y"), HTTP::HTTPMethod::post(), APIVersion::v3, false,
              VurizFoundation::AnyEncodable(Body{}), [&](NetworkResult<void> r) { result = r; });
    EXPECT_TRUE(result->isSuccess());
    const auto recorded = mock.state()->recordedRequests().at(0);
    EXPECT_EQ(recorded.endpoint()->first, APIEndpoint::lookupABID("y"));
    EXPECT_EQ(recorded.endpoint()->second, APIVersion::v3);
    EXPECT_EQ(recorded.method, HTTP::HTTPMethod::post());
    EXPECT_FALSE(recorded.retries);
    EXPECT_EQ(recorded.parametersDictionary(), (Parameters{{"n", 7}}));
}

TEST(MockVurizNetworking, AHeldRequestWaitsForResumeAndASecondHoldIsRefused) {
    auto mock = MockVurizNetworking::withValues(std::vector<int>{5});
    bool waiterCalled = false;
    mock.state()->waitForSuspendedRequest([&] { waiterCalled = true; });
    mock.state()->suspendNextRequest();
    EXPECT_THROW(mock.state()->suspendNextRequest(), std::logic_error);
    std::optional<NetworkResult<int>> result;
    mock.request<int>(APIEndpoint::lookupABID("x"), HTTP::HTTPMethod::get(), APIVersion::v1, false, std::nullopt,
                      APIRequestOptions(), [&](NetworkResult<int> r) { result = r; });
    EXPECT_TRUE(waiterCalled);
    EXPECT_FALSE(result);
    EXPECT_EQ(mock.state()->recordedRequests().size(), 1u);
    EXPECT_THROW(mock.state()->suspendNextRequest(), std::logic_error);
    bool lateWaiter = false;
    mock.state()->waitForSuspendedRequest([&] { lateWaiter = true; });
    EXPECT_TRUE(lateWaiter);
    mock.state()->resumeSuspendedRequest();
    EXPECT_EQ(*result->asSuccess(), 5);
    EXPECT_NO_THROW(mock.state()->suspendNextRequest());
}

TEST(MockVurizNetworking, ACancelledWaiterStopsWaiting) {
    MockVurizNetworking mock;
    Dispatch::CancellationSource source;
    bool returned = false;
    mock.state()->waitForSuspendedRequest([&] { returned = true; }, source.token());
    EXPECT_FALSE(returned);
    source.cancel();
    EXPECT_TRUE(returned);
    Dispatch::CancellationSource already;
    already.cancel();
    bool atOnce = false;
    mock.state()->waitForSuspendedRequest([&] { atOnce = true; }, already.token());
    EXPECT_TRUE(atOnce);
}

TEST(MockVurizNetworking, WithoutAnswersRequestsWaitAndLaterAnswersServeLaterRequests) {
    MockVurizNetworking mock;
    const auto parked = call<int>(mock);
    EXPECT_FALSE(parked);
    mock.state()->enqueue(Answer::success(std::any(9)));
    EXPECT_EQ(*call<int>(mock)->asSuccess(), 9);
}

TEST(MockVurizNetworking, UploadsRecordDefaultOptionsAndURLRequestsTheirHeaders) {
    auto mock = MockVurizNetworking::withValues(std::vector<int>{1, 2});
    std::optional<NetworkResult<int>> uploaded;
    mock.upload<int>(APIEndpoint::lookupABID("u"), HTTP::HTTPMethod::post(), APIVersion::v1, false, std::nullopt,
                     APIMultipartParameters{}, [&](NetworkResult<int> r) { uploaded = r; });
    EXPECT_EQ(*uploaded->asSuccess(), 1);
    APIRequestOptions options;
    options.maxRetries = 1;
    mock.request<int>("https://a.test/x", HTTP::HTTPMethod::get(), false, std::nullopt, HeaderDictionary{{"h", "v"}},
                      options, [](NetworkResult<int>) {});
    const auto recorded = mock.state()->recordedRequests();
    EXPECT_EQ(recorded[0].options, APIRequestOptions());
    EXPECT_EQ(recorded[1].url(), "https://a.test/x");
    EXPECT_EQ(recorded[1].headers, (HeaderDictionary{{"h", "v"}}));
    EXPECT_EQ(recorded[1].options.maxRetries, 1u);
    EXPECT_FALSE(recorded[1].endpoint());
}

// The throwing forms throw exactly the error the plain forms give, and hand values over unchanged.
TEST(MockVurizNetworking, ThrowingFormsThrowTheErrorThePlainFormsGive) {
    const auto underlying = std::make_shared<Foundation::NSError>("Test.Server", 7);
    const auto failure = NetworkError::other(underlying, 503, Bytes{'{', '}'});
    auto mock = MockVurizNetworking(std::vector<Answer>{Answer::failure(failure), Answer::success(std::any(42)),
                                                        Answer::failure(failure), Answer::success(std::any())});
    const auto endpoint = APIEndpoint::lookupABID("x");
    const auto thrown = [](const std::exception_ptr& error) -> NetworkError {
        try {
            std::rethrow_exception(error);
        } catch (const NetworkError& caught) { return caught; }
        throw std::logic_error("nothing was thrown");
    };

    std::vector<ThrowingOutcome<int>> values;
    for (int i = 0; i < 2; ++i) {
        mock.requestOrThrow<int>(endpoint, HTTP::HTTPMethod::get(), APIVersion::v1, false, std::nullopt,
                                 APIRequestOptions(), [&](ThrowingOutcome<int> outcome) { values.push_back(outcome); });
    }
    ASSERT_EQ(values.size(), 2u);
    ASSERT_EQ(values[0].index(), 1u);
    const auto error = thrown(std::get<1>(values[0]));
    EXPECT_EQ(error.kind(), NetworkError::Kind::other);
    EXPECT_EQ(error.httpStatusCode(), 503);
    EXPECT_EQ(error.responseData(), (Bytes{'{', '}'}));
    EXPECT_EQ(error.underlyingError(), underlying);
    EXPECT_EQ(std::get<0>(values[1]), 42);

    std::vector<ThrowingOutcome<std::monostate>> sent;
    for (int i = 0; i < 2; ++i) {
        mock.sendOrThrow(endpoint, HTTP::HTTPMethod::post(), APIVersion::v1, false, std::nullopt, APIRequestOptions(),
                         [&](ThrowingOutcome<std::monostate> outcome) { sent.push_back(outcome); });
    }
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent[0].index(), 1u);
    EXPECT_EQ(thrown(std::get<1>(sent[0])).underlyingError(), underlying);
    EXPECT_EQ(sent[1].index(), 0u);
}
}  // namespace
}  // namespace VurizNetworking
