/*
 * Turns an API error payload into an APIError and gives its raw code and platform typed meanings.
 * decode accepts a payload with any of its four fields absent, so the typed accessors test the raw
 * value first and answer nullopt when it is missing or unknown. description prints the raw fields
 * next to the derived type.
 */
#include "VurizNetworking/APIError.hpp"

#include "Foundation/Description.h"

namespace VurizNetworking {

APIError APIError::decode(const Foundation::Decoder& decoder) {
    const auto container = decoder.container();
    return APIError{
        .code = container.decodeIfPresent<std::int64_t>("code"),
        .message = container.decodeIfPresent<std::string>("message"),
        .reason = container.decodeIfPresent<std::string>("reason"),
        .platform = container.decodeIfPresent<std::string>("platform"),
    };
}

std::optional<APIError::ErrorType> APIError::errorTypeFromRawValue(std::int64_t code) {
    // The bounds mirror the five cases in caseName and must grow with them: 5 is cast, while 0 and
    // 6 give nullopt instead of a value that no switch case handles.
    if (code < 1 || code > 5) return std::nullopt;
    return static_cast<ErrorType>(code);
}

std::optional<APIError::ErrorType> APIError::errorType() const {
    if (!code) return std::nullopt;
    return errorTypeFromRawValue(*code);
}

std::optional<APIError::Platform> APIError::platformType() const {
    if (!platform) return std::nullopt;
    return Foundation::fromRawValue<Platform>(*platform);
}

std::string_view caseName(APIError::ErrorType type) {
    switch (type) {
        case APIError::ErrorType::unsupportedVersion:
            return "unsupportedVersion";
        case APIError::ErrorType::invalidAccessToken:
            return "invalidAccessToken";
        case APIError::ErrorType::invalidApiKey:
            return "invalidApiKey";
        case APIError::ErrorType::validationError:
            return "validationError";
        case APIError::ErrorType::maintenanceMode:
            return "maintenanceMode";
    }
    return "";
}

std::string APIError::description() const {
    const auto type = errorType();
    // A code of 9 leaves its number in the code field but gives "errorType: nil", so an unknown
    // code still shows up in the text.
    const std::string typeText =
        type ? "Optional(VurizNetworking.APIError.ErrorType." + std::string(caseName(*type)) + ")" : "nil";
    return "code: " + Foundation::optionalDescription(code) + ", message: " + Foundation::optionalDescription(message) +
           ", reason: " + Foundation::optionalDescription(reason) +
           ", platform: " + Foundation::optionalDescription(platform) + ", errorType: " + typeText;
}

}  // namespace VurizNetworking
