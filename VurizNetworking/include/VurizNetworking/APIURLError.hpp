// APIURLError: why a request URL or a web-page URL could not be built.
//
// Values that callers place in a URL path (ids, words) always stay one path segment; a value that
// would walk the path instead ("." or "..") is refused with `invalidPathSegment`. A web-socket URL
// whose text does not parse is refused with `invalidURL`. Thrown by `Result::get()`; a plain value,
// thread-safe.
//
//   if (const auto* error = builder.url(endpoint, APIVersion::v1).asFailure()) log(error->description());
#pragma once

#include <exception>
#include <string>

#include "Foundation/NSError.h"

namespace VurizNetworking {

class APIURLError final : public Foundation::Error, public std::exception {
public:
    enum class Kind {
        invalidPathSegment,  // a value placed in a path was "." or ".."
        invalidURL,          // the joined text is not a valid URL
    };

    // Returns the refusal of `value` as a path segment.
    static APIURLError invalidPathSegment(std::string value) {
        return APIURLError(Kind::invalidPathSegment, std::move(value));
    }
    // Returns the refusal of `text` as a URL.
    static APIURLError invalidURL(std::string text) { return APIURLError(Kind::invalidURL, std::move(text)); }

    Kind kind() const { return kind_; }
    bool isInvalidPathSegment() const { return kind_ == Kind::invalidPathSegment; }
    bool isInvalidURL() const { return kind_ == Kind::invalidURL; }
    // Returns the value or text that was refused.
    const std::string& refused() const { return refused_; }

    // Returns 1 for invalidPathSegment, 2 for invalidURL.
    std::int64_t errorCode() const override { return kind_ == Kind::invalidPathSegment ? 1 : 2; }
    // Returns "The value "<v>" cannot be a path segment." or "The text "<t>" is not a valid URL.".
    std::string localizedDescription() const override { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

    friend bool operator==(const APIURLError& a, const APIURLError& b) {
        return a.kind_ == b.kind_ && a.refused_ == b.refused_;
    }

private:
    APIURLError(Kind kind, std::string refused)
        : kind_(kind),
          refused_(std::move(refused)),
          message_(kind == Kind::invalidPathSegment ? "The value \"" + refused_ + "\" cannot be a path segment."
                                                    : "The text \"" + refused_ + "\" is not a valid URL.") {}

    Kind kind_;
    std::string refused_;
    std::string message_;
};

}  // namespace VurizNetworking
