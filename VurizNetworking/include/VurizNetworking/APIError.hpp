// APIError: the JSON error body the back end returns with a failed request.
//
// Four optional fields ("code", "message", "reason", "platform"); an absent or null key leaves its
// field absent, unknown keys are ignored, and a present key of the wrong JSON type fails the whole
// decode (`Foundation::DecodingError`). "code" is an integer: 5 and 5.0 decode, 5.5 does not. The
// derived readings (error type, reason checks, platform) never fail: unknown values give absent or
// false. The body is read and classified, never thrown. A plain value; thread-safe.
//
//   auto body = VurizFoundation::VurizJSONCoding::makeDecoder().decode<APIError>(bytes);
//   if (body.errorType() == APIError::ErrorType::maintenanceMode) showMaintenance();
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Foundation/Coding.h"
#include "Foundation/RawValue.h"

namespace VurizNetworking {

struct APIError {
    // The classified error codes; any other code has no type.
    enum class ErrorType : std::int64_t {
        unsupportedVersion = 1,  // the app's version is no longer served
        invalidAccessToken = 2,  // the access token is not valid
        invalidApiKey = 3,       // the API key is not valid
        validationError = 4,     // the request did not pass validation
        maintenanceMode = 5,     // the back end is down for maintenance
    };

    // The store or payment platform an error concerns.
    enum class Platform {
        appStore,   // "APP_STORE"
        playStore,  // "PLAY_STORE"
        stripe,     // "STRIPE"
        paddle,     // "PADDLE"
    };

    // The reason words the app recognises.
    struct Reason {
        static constexpr std::string_view accountDeleted = "accountDeleted";
        static constexpr std::string_view activeSubscription = "activeSubscription";
    };

    std::optional<std::int64_t> code;
    std::optional<std::string> message;
    std::optional<std::string> reason;
    std::optional<std::string> platform;

    // Decodes the body; throws `Foundation::DecodingError` (type mismatch or corrupt number) when a
    // present key holds a value of the wrong type.
    static APIError decode(const Foundation::Decoder& decoder);

    // Returns the type with raw value `code`, or none outside 1 to 5.
    static std::optional<ErrorType> errorTypeFromRawValue(std::int64_t code);
    // Returns the type of `code`; none when the code is absent or unclassified.
    std::optional<ErrorType> errorType() const;
    // Returns whether `reason` is exactly "accountDeleted".
    bool isAccountDeleted() const { return reason == Reason::accountDeleted; }
    // Returns whether `reason` is exactly "activeSubscription".
    bool isActiveSubscription() const { return reason == Reason::activeSubscription; }
    // Returns the platform whose raw value is exactly `platform`, or none.
    std::optional<Platform> platformType() const;
    // Returns whether `platformType()` is `appStore`.
    bool isAppStorePlatform() const { return platformType() == Platform::appStore; }

    // Returns "code: …, message: …, reason: …, platform: …, errorType: …", each value in the
    // platform's optional form ("Optional(5)", "Optional(\"text\")", "nil").
    std::string description() const;

    friend bool operator==(const APIError&, const APIError&) = default;

    static constexpr Foundation::RawValueEntry<Platform> kPlatformRawValues[] = {
        {Platform::appStore, "APP_STORE"},
        {Platform::playStore, "PLAY_STORE"},
        {Platform::stripe, "STRIPE"},
        {Platform::paddle, "PADDLE"},
    };
    friend constexpr std::span<const Foundation::RawValueEntry<Platform>> rawValueTable(Platform) {
        return kPlatformRawValues;
    }
};

// Returns the case name of an error type ("maintenanceMode").
std::string_view caseName(APIError::ErrorType type);

}  // namespace VurizNetworking
