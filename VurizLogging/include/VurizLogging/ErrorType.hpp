// ErrorType: the interface of the app's error families.
//
// A family is a payload-free enum whose raw value (Foundation::rawValue) is the failure's message,
// plus a conformance naming the family (`domain`). Families are declared by specialising
// `ErrorTypeConformance<E>` with `static constexpr std::string_view domain`, and optionally
// `typeName` ("Module.Type") and `static std::span<const std::string_view> caseNames()` (the case
// identifiers in case order), which give the error its debug text. `ErrorValue<E>` carries a family
// value as a platform error, so it can be thrown, reported as an underlying error or bridged.
//
//   Foundation::rawValue(LessonError::languagePairMissing);   // "Language pair missing"
//   VurizLogging::domain<LessonError>();                       // "Lesson"
#pragma once

#include <concepts>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "Foundation/NSError.h"
#include "Foundation/RawValue.h"
#include "VurizFoundation/DisplayableError.h"
#include "VurizFoundation/NetworkContext.h"

namespace VurizLogging {

// Specialise for each family (see the file comment).
template <class E>
struct ErrorTypeConformance;

template <class E>
concept ErrorType = std::is_enum_v<E> && Foundation::HasRawValues<E> && requires {
    { ErrorTypeConformance<E>::domain } -> std::convertible_to<std::string_view>;
};

// Returns the family name of `E`.
template <ErrorType E>
constexpr std::string_view domain() {
    return ErrorTypeConformance<E>::domain;
}

// Returns the identifier of `error`'s case ("startAgentTurnError"), or the message when the family
// does not list its case identifiers.
template <ErrorType E>
std::string_view caseName(E error) {
    if constexpr (requires { ErrorTypeConformance<E>::caseNames(); }) {
        const auto names = ErrorTypeConformance<E>::caseNames();
        const auto index = static_cast<std::size_t>(static_cast<std::underlying_type_t<E>>(error));
        if (index < names.size()) return names[index];
    }
    return Foundation::rawValue(error);
}

// Returns the qualified type name of the family ("VurizLogging.LessonError"), or its family name when
// the conformance gives none.
template <ErrorType E>
constexpr std::string_view typeName() {
    if constexpr (requires { ErrorTypeConformance<E>::typeName; }) {
        return ErrorTypeConformance<E>::typeName;
    } else {
        return ErrorTypeConformance<E>::domain;
    }
}

// Returns whether `error` means that the server was unreachable: the family's answer when its
// conformance gives one (`static std::optional<ServerReachabilityFailure>
// serverReachabilityFailure(E)`), none otherwise.
template <ErrorType E>
std::optional<VurizFoundation::ServerReachabilityFailure> serverReachabilityFailure(E error) {
    if constexpr (requires { ErrorTypeConformance<E>::serverReachabilityFailure(error); }) {
        return ErrorTypeConformance<E>::serverReachabilityFailure(error);
    } else {
        return std::nullopt;
    }
}

// Satisfied by families whose values are named for analytics: `analyticsName(E)`, found next to
// the family, gives the name.
template <class E>
concept NamedForAnalytics = requires(E error) {
    { analyticsName(error) } -> std::convertible_to<std::string_view>;
};

template <ErrorType E>
class ErrorValue;

namespace detail {

// Returns the family's analytics name of `error` (found next to the family).
template <NamedForAnalytics E>
std::string_view analyticsNameOf(E error) {
    return analyticsName(error);
}

// Makes the platform error of a family that is named for analytics an `AnalyticsNamedError`;
// other families' errors are not.
template <class E>
class AnalyticsNaming {};

template <NamedForAnalytics E>
class AnalyticsNaming<E> : public VurizFoundation::AnalyticsNamedError {
public:
    std::string analyticsName() const override {
        return std::string(detail::analyticsNameOf(static_cast<const ErrorValue<E>&>(*this).value()));
    }
};

}  // namespace detail

// A family value as a platform error: domain = the family's type name, code = the case's position,
// localized description = the message, debug text "<type name>.<case>"; it states a reachability
// failure when its family does, and is named for analytics when its family is. Throwable.
template <ErrorType E>
class ErrorValue final : public virtual Foundation::Error,
                         public VurizFoundation::ServerReachabilityError,
                         public detail::AnalyticsNaming<E>,
                         public std::exception {
public:
    explicit ErrorValue(E value) : value_(value), message_(Foundation::rawValue(value)) {}

    E value() const { return value_; }

    std::string errorDomain() const override { return std::string(typeName<E>()); }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(value_); }
    std::string localizedDescription() const override { return message_; }
    std::string debugDescription() const override {
        return std::string(typeName<E>()) + "." + std::string(caseName(value_));
    }
    const char* what() const noexcept override { return message_.c_str(); }
    std::optional<VurizFoundation::ServerReachabilityFailure> serverReachabilityFailure() const override {
        return VurizLogging::serverReachabilityFailure(value_);
    }

private:
    E value_;
    std::string message_;
};

}  // namespace VurizLogging
