// Errors that networking tests hand to the code under test: a failure of the HTTP client that
// wraps an underlying error (as the client reports transport failures and status rejections), and
// plain errors outside the URL-loading domain.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSError.h"
#include "Foundation/URLError.h"

namespace VurizNetworking::testing {

// A failure of the HTTP client; its first underlying error is the transport error, when any.
class ClientFailure final : public Foundation::Error {
public:
    explicit ClientFailure(std::optional<Foundation::NSError> underlying = std::nullopt,
                           std::string text = "client failure")
        : underlying_(std::move(underlying)), text_(std::move(text)) {}
    std::string errorDomain() const override { return "HTTPClient.Failure"; }
    std::int64_t errorCode() const override { return 9; }
    std::vector<Foundation::NSError> underlyingErrors() const override {
        if (!underlying_) return {};
        return {*underlying_};
    }
    std::string localizedDescription() const override { return text_; }

private:
    std::optional<Foundation::NSError> underlying_;
    std::string text_;
};

// Returns the URL error of `code` as a platform error object.
inline Foundation::NSError urlError(Foundation::URLError::Code code) {
    return Foundation::NSError::bridging(static_cast<const Foundation::Error&>(Foundation::URLError(code)));
}

// Returns an error of another domain with the same numeric code as a URL error.
inline Foundation::NSError foreignError(std::int64_t code) { return Foundation::NSError("Other", code); }

}  // namespace VurizNetworking::testing
