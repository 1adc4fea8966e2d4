// ParameterEncoding: how a request's parameters travel — URL-encoded pairs or a JSON object body.
//
// `URLEncoding` (the default) writes sorted "key=value" pairs joined by "&": into the query for GET,
// HEAD and DELETE and as an "application/x-www-form-urlencoded; charset=utf-8" body for every other
// method (method-dependent destination). Array elements repeat the key with "[]" ("ids[]=1&ids[]=2"),
// nested dictionaries use "key[sub]", Booleans are written 1/0, null as an empty value. Keys and
// values are percent-encoded so that only letters, digits, "-._~", "/" and "?" stay literal.
// `JSONEncoding` writes the parameters as a JSON object body ("application/json" unless the request
// names a Content-Type). No parameters leave the request unchanged. Encodings are stateless values
// and thread-safe; they throw `HTTPClientError` of kind `parameterEncodingFailed`.
//
//   URLRequest r = HTTP::URLEncoding().encode(std::move(request), params);
#pragma once

#include <optional>
#include <string>

#include "Foundation/AnyValue.h"
#include "HTTP/URLRequest.h"

namespace HTTP {

// Parameters of a request: text keys to JSON-like values.
using Parameters = Foundation::AnyValue::Dictionary;

class ParameterEncoding {
public:
    virtual ~ParameterEncoding() = default;
    // Returns `request` with `parameters` applied. Throws HTTPClientError (parameterEncodingFailed).
    virtual URLRequest encode(URLRequest request, const std::optional<Parameters>& parameters) const = 0;
};

class URLEncoding final : public ParameterEncoding {
public:
    // Where the pairs go.
    enum class Destination {
        methodDependent,  // query for GET, HEAD and DELETE; body for the rest
        queryString,      // always the query
        httpBody,         // always the body
    };
    // How array keys are written.
    enum class ArrayEncoding {
        brackets,    // "key[]=a&key[]=b"
        noBrackets,  // "key=a&key=b"
    };
    // How Booleans are written.
    enum class BoolEncoding {
        numeric,  // 1 / 0
        literal,  // true / false
    };

    URLEncoding() = default;
    URLEncoding(Destination destination, ArrayEncoding arrayEncoding = ArrayEncoding::brackets,
                BoolEncoding boolEncoding = BoolEncoding::numeric)
        : destination_(destination), arrayEncoding_(arrayEncoding), boolEncoding_(boolEncoding) {}

    URLRequest encode(URLRequest request, const std::optional<Parameters>& parameters) const override;
    // Returns the encoded pairs of `parameters`, sorted by key and joined with "&".
    std::string query(const Parameters& parameters) const;

private:
    Destination destination_ = Destination::methodDependent;
    ArrayEncoding arrayEncoding_ = ArrayEncoding::brackets;
    BoolEncoding boolEncoding_ = BoolEncoding::numeric;
};

class JSONEncoding final : public ParameterEncoding {
public:
    // Output layout of the body.
    enum class Layout {
        compact,        // no white space
        prettyPrinted,  // indented
    };
    JSONEncoding() = default;
    explicit JSONEncoding(Layout layout) : layout_(layout) {}

    URLRequest encode(URLRequest request, const std::optional<Parameters>& parameters) const override;

private:
    Layout layout_ = Layout::compact;
};

// Returns `text` percent-encoded the way URL encoding writes keys and values.
std::string escapeQueryComponent(std::string_view text);

}  // namespace HTTP
