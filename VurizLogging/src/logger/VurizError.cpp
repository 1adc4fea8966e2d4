/*
 * Builds an error whose code and fingerprint are filled in when the caller leaves them out, and
 * derives its analytics name, reachability failure and plain-text user info from the stored
 * fields.
 */
#include "VurizLogging/VurizError.hpp"

namespace VurizLogging {

VurizError::VurizError(std::string domain, std::string description, ErrorInfo info, std::optional<std::int64_t> code,
                       std::optional<std::vector<std::string>> fingerprint,
                       std::shared_ptr<const Foundation::Error> originalError,
                       std::shared_ptr<const Foundation::Error> underlyingError)
    : domain(std::move(domain)),
      description(std::move(description)),
      info(std::move(info)),
      originalError(std::move(originalError)),
      underlyingError(std::move(underlyingError)) {
    // An explicit code wins over the underlying error's. The underlyingError parameter was moved
    // from above, so only the member reached through this-> still holds the error.
    if (code) {
        this->code = *code;
    } else if (this->underlyingError) {
        this->code = Foundation::NSError::bridging(*this->underlyingError).code();
    }
    // An explicit empty list is kept as it is; only a missing one gets the default.
    this->fingerprint =
        fingerprint ? std::move(*fingerprint) : std::vector<std::string>{"{{ default }}", this->description};
}

std::string VurizError::analyticsName() const { return domain + "." + description; }

std::optional<VurizFoundation::ServerReachabilityFailure> VurizError::serverReachabilityFailure() const {
    // dynamic_cast gives null for a null pointer as well as for another error type, so both cases
    // return nullopt.
    const auto* reachability = dynamic_cast<const VurizFoundation::ServerReachabilityError*>(originalError.get());
    if (reachability == nullptr) return std::nullopt;
    return reachability->serverReachabilityFailure();
}

Foundation::ErrorUserInfo VurizError::errorUserInfo() const {
    Foundation::ErrorUserInfo userInfo;
    for (const auto& [key, value] : info) userInfo[key] = plainText(value);
    return userInfo;
}

}  // namespace VurizLogging
