// VurizError: the record an error report builds from an error-family value.
//
// Holds the family name, the message, the info map, a numeric code, the crash reporter's grouping
// fingerprint, the reported error itself and the cause the caller gave. It is a platform error
// (domain = family name, code = `code`, user info = `info` as text) named for analytics
// "<family>.<message>" and says whether the reported error means "server unreachable". Plain value;
// thread-safe to read.
//
//   auto report = VurizError::make(LessonError::delegateNotSet);   // code 1000, fingerprint {"{{ default }}", message}
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSError.h"
#include "VurizFoundation/DisplayableError.h"
#include "VurizLogging/ErrorType.hpp"
#include "VurizLogging/Serializable.hpp"

namespace VurizLogging {

class VurizError final : public VurizFoundation::AnalyticsNamedError, public VurizFoundation::ServerReachabilityError {
public:
    // The code of a report that names neither a code nor an underlying error.
    static constexpr std::int64_t defaultCode = 1000;

    std::string domain;       // the family name
    std::string description;  // the message (the error's raw value)
    ErrorInfo info;           // report entries
    std::int64_t code = defaultCode;
    std::vector<std::string> fingerprint;
    std::shared_ptr<const Foundation::Error> originalError;    // the reported error itself
    std::shared_ptr<const Foundation::Error> underlyingError;  // the cause given by the caller

    // Builds a report from a family value: `code` defaults to the underlying error's code as a
    // platform error, else 1000; `fingerprint` defaults to {"{{ default }}", message}.
    template <ErrorType E>
    static VurizError make(E error, std::shared_ptr<const Foundation::Error> underlyingError = nullptr,
                           ErrorInfo info = {}, std::optional<std::int64_t> code = std::nullopt,
                           std::optional<std::vector<std::string>> fingerprint = std::nullopt) {
        return VurizError(std::string(VurizLogging::domain<E>()), std::string(Foundation::rawValue(error)),
                          std::move(info), code, std::move(fingerprint), std::make_shared<const ErrorValue<E>>(error),
                          std::move(underlyingError));
    }

    // Returns the family name, ".", and the message.
    std::string analyticsName() const override;
    // Returns the reachability failure that `originalError` states, when it is a reachability error;
    // none otherwise (the underlying error is not consulted).
    std::optional<VurizFoundation::ServerReachabilityFailure> serverReachabilityFailure() const override;

    std::string errorDomain() const override { return domain; }
    std::int64_t errorCode() const override { return code; }
    Foundation::ErrorUserInfo errorUserInfo() const override;

private:
    VurizError(std::string domain, std::string description, ErrorInfo info, std::optional<std::int64_t> code,
               std::optional<std::vector<std::string>> fingerprint,
               std::shared_ptr<const Foundation::Error> originalError,
               std::shared_ptr<const Foundation::Error> underlyingError);
};

}  // namespace VurizLogging
