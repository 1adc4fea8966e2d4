/*
 * Builds the text of log entries for network exchanges and masks chosen header and query values on
 * the way. Success and failure entries both start from commonLines, get a headline in front and
 * are joined by line breaks; a failure also appends its error text. Headers and bodies appear in
 * debug builds only, and bodies also need the request's own flag. Nothing is kept between calls,
 * so their order does not matter.
 */
#include "VurizNetworking/NetworkLogText.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "Foundation/Description.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/URLComponents.h"
#include "HTTP/HTTPHeaders.h"
#include "VurizEnvironment/BuildEnvironment.hpp"
#include "VurizFoundation/DataExt.h"
#include "VurizFoundation/DisplayableError.h"
#include "VurizFoundation/FormatterExt.h"
#include "VurizFoundation/StringUtilities.h"

namespace VurizNetworking::NetworkLogText {
namespace {

// These are compared ignoring case, so their spelling here is free.
constexpr std::array<std::string_view, 2> maskedHeaderNames{"x-access-token", "Authorization"};
// Entries must be lower case: filteredURL() lowercases the item's name before the lookup, so an
// entry "Token" would never match.
constexpr std::array<std::string_view, 6> maskedQueryNames{"email", "username", "name", "password", "token", "phone"};

std::string lowercased(std::string_view text) {
    std::string out(text);
    // Changes ASCII letters alone and ignores the locale, so the bytes of multibyte characters
    // stay intact.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

// Pretty JSON, else the parsed value's description, else UTF-8 text, else none.
std::optional<std::string> render(const std::vector<std::uint8_t>& body) {
    try {
        // An empty result moves on to the next form just as an exception does.
        if (auto pretty = VurizFoundation::DataExt::prettyPrintedJSONString(body)) return pretty;
    } catch (const std::exception&) {}
    try {
        return Foundation::description(VurizFoundation::DataExt::jsonObject(
            body, Foundation::JSONSerialization::ReadingOptions::fragmentsAllowed));
    } catch (const std::exception&) {}
    return VurizFoundation::DataExt::string(body, VurizFoundation::StringEncoding::utf8);
}

// Collects the headers in a dictionary, with masked values replaced as they are copied. When a
// name occurs twice in the same spelling, the last value stays.
std::string headersText(const HTTP::HTTPHeaders& headers) {
    Foundation::AnyValue::Dictionary copy;
    for (const auto& header : headers) {
        const bool masked = std::any_of(maskedHeaderNames.begin(), maskedHeaderNames.end(), [&](std::string_view name) {
            return HTTP::equalsIgnoringCase(name, header.name);
        });
        copy[header.name] = masked ? std::string("<redacted>") : header.value;
    }
    // Both the JSON round trip and its fallback print the copy, so masking holds on either path.
    try {
        using Writing = Foundation::JSONSerialization::WritingOptions;
        const auto json = Foundation::JSONSerialization::data(Foundation::AnyValue(copy), Writing::prettyPrinted);
        return Foundation::description(Foundation::JSONSerialization::jsonObject(
            json, Foundation::JSONSerialization::ReadingOptions::fragmentsAllowed));
    } catch (const std::exception&) { return Foundation::description(Foundation::AnyValue(copy)); }
}

}  // namespace

std::string maskedHeadersText(const HTTP::HTTPHeaders& headers) { return headersText(headers); }

namespace {

std::vector<std::string> commonLines(const Exchange& exchange, Build build) {
    std::vector<std::string> lines;
    // -1 marks an exchange that got no response.
    lines.push_back("- status code: " + std::to_string(exchange.urlResponse ? exchange.urlResponse->statusCode : -1));
    lines.push_back(durationLine(exchange.duration));
    if (const auto& sent = exchange.urlRequest) {
        if (!sent->method.rawValue.empty()) lines.push_back("- method: '" + sent->method.rawValue + "'");
        if (!sent->url.empty()) lines.push_back("- url: '" + filteredURL(sent->url) + "'");
        if (build == Build::debug) {
            if (!sent->headers.empty()) lines.push_back("- request http headers:\n" + headersText(sent->headers));
            if (sent->httpBody && exchange.request.logResponseDataToConsole()) {
                // A body that none of the forms in render() can show leaves its line out.
                if (auto text = render(*sent->httpBody)) lines.push_back("- request data:\n" + *text);
            }
        }
    }
    if (exchange.urlResponse) {
        // The id is taken from the response headers, so it appears in release builds too, but only
        // once a response exists.
        if (auto id = exchange.urlResponse->headers.value("x-request-id")) lines.push_back("- request id: " + *id);
    }
    if (build == Build::debug && exchange.responseData && exchange.request.logResponseDataToConsole()) {
        if (auto text = render(*exchange.responseData)) lines.push_back("- response data:\n" + *text);
    }
    return lines;
}

// Replaces every occurrence of `url` in `text` by its filtered form.
void filterURL(std::string& text, const std::string& url) {
    if (url.empty()) return;
    const std::string filtered = filteredURL(url);
    // Equal forms mean there is nothing to mask, which spares the search.
    if (filtered == url) return;
    // The search resumes behind the inserted text, because the filtered form may contain the URL
    // itself. "/p?name=" is a prefix of its own filtered form, and searching from the same place
    // would replace it forever.
    for (auto at = text.find(url); at != std::string::npos; at = text.find(url, at + filtered.size())) {
        text.replace(at, url.size(), filtered);
    }
}

// The error's detailed description with the exchange's URLs filtered: transport errors carry the
// failing URL, query and all, in their user info.
std::string errorText(const Exchange& exchange, const Foundation::Error& error) {
    std::string text = VurizFoundation::detailedDescription(error);
    // The URL sent, the one that answered and the one first asked for can differ, for example
    // after a redirect, so each is filtered in turn.
    if (exchange.urlRequest) filterURL(text, exchange.urlRequest->url);
    if (exchange.urlResponse) filterURL(text, exchange.urlResponse->url);
    filterURL(text, exchange.request.urlString());
    return text;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

// The entry functions take the build as an argument, so either form of an entry can be produced
// whatever this returns.
Build currentBuild() { return VurizEnvironment::isDebugBuild() ? Build::debug : Build::release; }

std::string successEntry(const Exchange& exchange, Build build) {
    auto lines = commonLines(exchange, build);
    lines.insert(lines.begin(), "🚀 ✅ Successful request with data:");
    return joined(lines);
}

std::string failureEntry(const Exchange& exchange, const Foundation::Error& error, FailureKind kind, Build build) {
    auto lines = commonLines(exchange, build);
    lines.insert(lines.begin(), kind == FailureKind::cancelled ? "🚀 🙅 Cancelled request with data:"
                                                               : "🚀 🚨 Failed request with data:");
    // Added after the common lines, so the error text, which can run over several lines, closes
    // the entry.
    lines.push_back("- error:\n" + errorText(exchange, error));
    return joined(lines);
}

// The label is placed directly before "response", so a non-empty one must bring its own trailing
// space: "x " gives "Unable to decode x response", and an empty one leaves no gap.
std::string decodingWarning(const NetworkRequest& request, const Foundation::Error& error, std::string_view label) {
    return "Unable to decode " + std::string(label) + "response for request: '" + filteredURL(request.urlString()) +
           "' - error: " + VurizFoundation::detailedDescription(error);
}

std::string durationLine(double seconds) {
    // Exactly 60 still prints as "60.00 sec"; only longer times use the formatter, and they fall
    // back to seconds if it returns nothing.
    if (seconds > 60) {
        if (auto text = VurizFoundation::DateComponentsFormatterExt::shortUnitsStyle().string(seconds)) {
            return "- duration: " + *text;
        }
    }
    char buffer[64];
    // snprintf stops at the buffer's size, so a huge duration on the fallback path is cut short
    // instead of overrunning it.
    std::snprintf(buffer, sizeof buffer, "- duration: %.2f sec", seconds);
    return buffer;
}

// Replaces the values of masked query items and keeps the rest: in "/p?Email=a&id=1" the value of
// Email is filtered and id stays 1.
std::string filteredURL(std::string_view url) {
    auto components = Foundation::URLComponents::fromString(url);
    if (!components) return std::string(url);
    auto items = components->queryItems();
    // Returning the input here keeps its exact spelling, which rebuilding from components might
    // change.
    if (!items || items->empty()) return std::string(url);
    for (auto& item : *items) {
        const auto name = lowercased(item.name);
        if (std::find(maskedQueryNames.begin(), maskedQueryNames.end(), name) != maskedQueryNames.end()) {
            item.value = "[Filtered]";
        }
    }
    components->setQueryItems(items);
    return components->string().value_or(std::string(url));
}

}  // namespace VurizNetworking::NetworkLogText
