// What the networker does with a response body from any server: decode it as the caller's type with
// the product's decoder, read it as the back end's error body for the failure it ends in, and render
// it into the log entries of the exchange. The first byte picks the status code. Nothing may throw
// past the networker's own handling or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "HTTP/HTTPClientError.h"
#include "VurizFoundation/VurizJSONCoding.h"
#include "VurizNetworking/APIError.hpp"
#include "VurizNetworking/APIStreamEvent.hpp"
#include "VurizNetworking/ExpectedType.hpp"
#include "VurizNetworking/NetworkError.hpp"
#include "VurizNetworking/NetworkLogText.hpp"
#include "VurizNetworking/NetworkRequest.hpp"

namespace {

// A typical answer model: text, numbers, a date in the back end's format, an optional list.
struct Lesson {
    std::string id;
    int count = 0;
    Foundation::Date updatedAt;
    std::optional<std::vector<std::string>> tags;
    static constexpr auto codingFields() {
        return std::tuple{Foundation::field("id", &Lesson::id), Foundation::field("count", &Lesson::count),
                          Foundation::field("updatedAt", &Lesson::updatedAt), Foundation::field("tags", &Lesson::tags)};
    }
};

constexpr int statusCodes[] = {200, 204, 400, 401, 403, 404, 408, 422, 500, 503};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int status = statusCodes[data[0] % std::size(statusCodes)];
    const std::vector<std::uint8_t> body(data + 1, data + size);

    // A successful exchange: the caller's type, decoded as the networker decodes it.
    const auto decoder = VurizFoundation::VurizJSONCoding::makeDecoder();
    for (const auto& expected :
         {VurizNetworking::ExpectedType::of<Lesson>(), VurizNetworking::ExpectedType::of<std::optional<int>>(),
          VurizNetworking::ExpectedType::of<std::vector<std::uint8_t>>()}) {
        try {
            (void)expected.decode(body, decoder);
        } catch (const Foundation::Error&) {
            // A decoding failure: the networker reports `decoding`.
        }
    }

    // A failed exchange: the body read as the back end's error, and the texts shown and logged.
    const auto error =
        VurizNetworking::NetworkError::fromClientFailure(HTTP::HTTPClientError::unacceptableStatusCode(status), body);
    if (const auto apiError = error.apiError()) (void)apiError->description();
    (void)error.errorText();
    (void)error.failureDescription();
    (void)error.analyticsDetails();

    const auto request = std::make_shared<VurizNetworking::NetworkRequest>(VurizNetworking::NetworkRequest::Fields{
        .urlString = "https://api.example/v1/lessons?email=a%40b.c&x=1", .method = HTTP::HTTPMethod::post()});
    const std::optional<HTTP::URLRequest> sent =
        HTTP::URLRequest{.url = request->urlString(), .method = HTTP::HTTPMethod::post(), .httpBody = body};
    std::optional<HTTP::HTTPURLResponse> response = HTTP::HTTPURLResponse{};
    response->statusCode = status;
    response->url = request->urlString();
    const std::optional<std::vector<std::uint8_t>> responseData = body;
    const VurizNetworking::NetworkLogText::Exchange exchange{*request, sent, response, responseData, 0.5};
    for (const auto build :
         {VurizNetworking::NetworkLogText::Build::debug, VurizNetworking::NetworkLogText::Build::release}) {
        (void)VurizNetworking::NetworkLogText::successEntry(exchange, build);
        (void)VurizNetworking::NetworkLogText::failureEntry(
            exchange, error, VurizNetworking::NetworkLogText::FailureKind::failed, build);
    }

    // The same bytes as a stream event's data, as a typed stream decodes it.
    const std::string text(body.begin(), body.end());
    (void)VurizNetworking::APIStreamEvent<Lesson>::from({"delta", text});
    try {
        (void)VurizNetworking::APIEventMessage{"delta", text}.payloadData("type");
    } catch (const Foundation::Error&) {}
    return 0;
}
