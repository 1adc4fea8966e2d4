/*
 * Puts request parameters into a URL's query, a form body or a JSON body. URLEncoding::query
 * flattens nested values into escaped key=value pairs, and URLEncoding::encode places that text in
 * the URL or the body, depending on the configured destination and the method.
 * JSONEncoding::encode serializes the whole dictionary instead. Both encode methods work on their
 * own copy of the request, return it unchanged when no parameters are given, and report a failed
 * encoding as parameterEncodingFailed.
 */
#include "HTTP/ParameterEncoding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Foundation/JSONSerialization.h"
#include "Foundation/URLComponents.h"
#include "HTTP/HTTPClientError.h"

namespace HTTP {
namespace {

// These are the unreserved characters of RFC 3986 plus '/' and '?', which a query may hold as they
// are. '&', '=', '+' and brackets are not among them, so in a key or value they cannot be taken
// for separators.
bool isEscapeFree(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/' || c == '?';
}

std::string numberText(double value) {
    // Whole numbers print as integers, 3.0 as "3" and 1e14 with all its digits instead of an
    // exponent. The bound also keeps the cast within the range of long long.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    // Shortest form that reads back the same.
    for (int precision = 1; precision <= 17; ++precision) {
        char shorter[32];
        std::snprintf(shorter, sizeof shorter, "%.*g", precision, value);
        // 0.1 already reads back equal at precision 1, so "0.1" is returned rather than 17 digits.
        if (std::strtod(shorter, nullptr) == value) return shorter;
    }
    // NaN gets here, since it equals nothing, itself included.
    return buffer;
}

bool goesInQuery(const HTTPMethod& method) {
    return method == HTTPMethod::get() || method == HTTPMethod::head() || method == HTTPMethod::delete_();
}

}  // namespace

std::string escapeQueryComponent(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, so that bytes from 0x80 up index the hex table correctly: 0xC3 gives %C3, and
        // a space gives %20.
        const auto c = static_cast<unsigned char>(ch);
        if (isEscapeFree(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

std::string URLEncoding::query(const Parameters& parameters) const {
    std::vector<std::pair<std::string, std::string>> components;
    // The lambda receives itself as `self` in order to recurse. Keys grow unescaped and are
    // escaped once, at the leaf: a dictionary b inside a, holding the array 1, 2 under the
    // brackets setting, gives a[b][] twice, written a%5Bb%5D%5B%5D=1 and a%5Bb%5D%5B%5D=2. An
    // empty dictionary or array adds no pair.
    const auto add = [&](auto&& self, const std::string& key, const Foundation::AnyValue& value) -> void {
        using Kind = Foundation::AnyValue::Kind;
        switch (value.kind()) {
            case Kind::dictionary:
                for (const auto& [nestedKey, nested] : *value.asDictionary())
                    self(self, key + "[" + nestedKey + "]", nested);
                break;
            case Kind::array:
                for (const auto& element : *value.asArray()) {
                    self(self, arrayEncoding_ == ArrayEncoding::brackets ? key + "[]" : key, element);
                }
                break;
            case Kind::boolean: {
                const bool b = *value.asBool();
                const char* text = boolEncoding_ == BoolEncoding::numeric ? (b ? "1" : "0") : (b ? "true" : "false");
                components.emplace_back(escapeQueryComponent(key), text);
                break;
            }
            case Kind::integer:
                components.emplace_back(escapeQueryComponent(key), std::to_string(*value.asInteger()));
                break;
            case Kind::real:
                components.emplace_back(escapeQueryComponent(key), numberText(*value.asDouble()));
                break;
            case Kind::string:
                components.emplace_back(escapeQueryComponent(key), escapeQueryComponent(*value.asString()));
                break;
            case Kind::null:
            case Kind::absent:
                // A null keeps its key, written as "key=", rather than vanishing from the query.
                components.emplace_back(escapeQueryComponent(key), "");
                break;
        }
    };
    for (const auto& [key, value] : parameters) add(add, key, value);  // the dictionary is sorted by key
    std::string result;
    for (const auto& [key, value] : components) {
        if (!result.empty()) result += '&';
        result += key + "=" + value;
    }
    return result;
}

URLRequest URLEncoding::encode(URLRequest request, const std::optional<Parameters>& parameters) const {
    if (!parameters) return request;
    const bool inQuery = destination_ == Destination::queryString ||
                         (destination_ == Destination::methodDependent && goesInQuery(request.method));
    if (inQuery) {
        // Without this an empty dictionary would still change the URL's query. In the body case an
        // empty dictionary does go on, and sets an empty body and the content type.
        if (parameters->empty()) return request;
        auto components = Foundation::URLComponents::fromString(request.url);
        if (!components) throw HTTPClientError::parameterEncodingFailed("missing or invalid URL: " + request.url);
        const auto existing = components->percentEncodedQuery();
        // Both halves are already percent-encoded, hence the encoded getter and setter; escaping
        // again would turn %20 into %2520. An existing a=1 and a new b=2 give a=1&b=2.
        components->setPercentEncodedQuery((existing ? *existing + "&" : std::string()) + query(*parameters));
        const auto text = components->string();
        if (!text) throw HTTPClientError::parameterEncodingFailed("the query does not form a URL");
        request.url = *text;
    } else {
        // A content type set by the caller stays.
        if (!request.headers.contains("Content-Type")) {
            request.headers.add("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
        }
        const std::string body = query(*parameters);
        request.httpBody = std::vector<std::uint8_t>(body.begin(), body.end());
    }
    return request;
}

URLRequest JSONEncoding::encode(URLRequest request, const std::optional<Parameters>& parameters) const {
    if (!parameters) return request;
    try {
        using Options = Foundation::JSONSerialization::WritingOptions;
        request.httpBody = Foundation::JSONSerialization::data(
            Foundation::AnyValue(*parameters),
            layout_ == Layout::prettyPrinted ? Options::prettyPrinted : Options::none);
    } catch (const std::exception& error) {
        throw HTTPClientError::parameterEncodingFailed(std::string("JSON could not be encoded: ") + error.what());
    }
    // Added only after the serialization has succeeded, and only when the caller has set no type.
    if (!request.headers.contains("Content-Type")) request.headers.add("Content-Type", "application/json");
    return request;
}

}  // namespace HTTP
