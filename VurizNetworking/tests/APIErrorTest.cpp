/*
 * Checks how an error body from the back end is decoded and then classified. Decoding is strict
 * about types but not about content: a field of the wrong type fails the whole body, while an
 * unknown code, reason or platform still decodes and just matches no known case. The classifying
 * methods work on the decoded fields, so most tests pass JSON through decodeBody() and ask the
 * result.
 */
#include "VurizNetworking/APIError.hpp"

#include <gtest/gtest.h>

#include "Foundation/DecodingError.h"
#include "VurizFoundation/VurizJSONCoding.h"

namespace VurizNetworking {
namespace {

// Uses the decoder from VurizJSONCoding, so the tests see its settings too. A body that doesn't
// fit throws Foundation::DecodingError to the caller.
APIError decodeBody(std::string_view json) {
    return VurizFoundation::VurizJSONCoding::makeDecoder().decode<APIError>(json);
}

// The unknown key "extra" is ignored, whatever its type. Code 5 shows up as maintenanceMode.
TEST(APIError, DecodesTheFourFields) {
    const APIError body = decodeBody(
        R"({"code": 5, "message": "Down", "reason": "accountDeleted", "platform": "APP_STORE", "extra": [1]})");
    EXPECT_EQ(body, (APIError{.code = 5, .message = "Down", .reason = "accountDeleted", .platform = "APP_STORE"}));
    EXPECT_EQ(body.errorType(), APIError::ErrorType::maintenanceMode);
    EXPECT_TRUE(body.isAccountDeleted());
    EXPECT_FALSE(body.isActiveSubscription());
    EXPECT_EQ(body.platformType(), APIError::Platform::appStore);
    EXPECT_TRUE(body.isAppStorePlatform());
    EXPECT_EQ(body.description(),
              "code: Optional(5), message: Optional(\"Down\"), reason: Optional(\"accountDeleted\"), "
              "platform: Optional(\"APP_STORE\"), errorType: "
              "Optional(VurizNetworking.APIError.ErrorType.maintenanceMode)");
}

// A missing key and an explicit null have the same result: an absent field, equal to a
// default-made APIError.
TEST(APIError, AbsentAndNullFieldsAreAbsent) {
    for (const char* json : {"{}", R"({"code": null, "message": null, "reason": null, "platform": null})"}) {
        SCOPED_TRACE(json);
        const APIError body = decodeBody(json);
        EXPECT_EQ(body, APIError{});
        EXPECT_EQ(body.errorType(), std::nullopt);
        EXPECT_FALSE(body.isAccountDeleted());
        EXPECT_FALSE(body.isActiveSubscription());
        EXPECT_EQ(body.platformType(), std::nullopt);
        EXPECT_EQ(body.description(), "code: nil, message: nil, reason: nil, platform: nil, errorType: nil");
    }
}

TEST(APIError, ClassifiesCodesOneToFive) {
    // The codes 1 to 5 have a type. Their neighbours 0 and 6, and -1, decode without an error but
    // have none. The number 5.0 counts as the integer 5.
    const std::pair<const char*, std::optional<APIError::ErrorType>> cases[] = {
        {R"({"code": 1})", APIError::ErrorType::unsupportedVersion},
        {R"({"code": 2})", APIError::ErrorType::invalidAccessToken},
        {R"({"code": 3})", APIError::ErrorType::invalidApiKey},
        {R"({"code": 4})", APIError::ErrorType::validationError},
        {R"({"code": 5.0})", APIError::ErrorType::maintenanceMode},
        {R"({"code": 0})", std::nullopt},
        {R"({"code": 6})", std::nullopt},
        {R"({"code": -1})", std::nullopt},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodeBody(json).errorType(), expected);
    }
}

TEST(APIError, WrongTypesFailTheWholeBody) {
    struct Case {
        const char* json;
        std::vector<std::string> path;
    };
    // Unlike 5.0, the number 5.5 has no integer value and is refused. In the row with code 5 and
    // message 3, the good code doesn't rescue the body.
    const Case cases[] = {
        {R"({"code": "5"})", {"code"}},
        {R"({"code": 5.5})", {"code"}},
        {R"({"code": true})", {"code"}},
        {R"({"code": 5, "message": 3})", {"message"}},
        {R"({"reason": ["accountDeleted"]})", {"reason"}},
        {R"({"platform": {}})", {"platform"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            decodeBody(c.json);
            // Reached only if decoding didn't throw; without it, a wrongly accepted body would
            // pass unnoticed.
            ADD_FAILURE() << "decoded";
        } catch (const Foundation::DecodingError& error) {
            EXPECT_TRUE(error.isTypeMismatch() || error.isDataCorrupted()) << Foundation::kindName(error.kind());
            std::vector<std::string> path;
            for (const auto& key : error.codingPath()) path.push_back(key.stringValue);
            // The path names the field that failed, one key deep.
            EXPECT_EQ(path, c.path);
        }
    }
}

TEST(APIError, ReasonsAndPlatformsMatchExactly) {
    EXPECT_FALSE(decodeBody(R"({"reason": "AccountDeleted"})").isAccountDeleted());
    EXPECT_TRUE(decodeBody(R"({"reason": "activeSubscription"})").isActiveSubscription());
    // An unknown platform text is no decoding error; it only has no platform type.
    EXPECT_EQ(decodeBody(R"({"platform": "app_store"})").platformType(), std::nullopt);
    EXPECT_FALSE(decodeBody(R"({"platform": "app_store"})").isAppStorePlatform());
    EXPECT_EQ(decodeBody(R"({"platform": "PADDLE"})").platformType(), APIError::Platform::paddle);
    EXPECT_FALSE(decodeBody(R"({"platform": "STRIPE"})").isAppStorePlatform());
    EXPECT_EQ(Foundation::fromRawValue<APIError::Platform>("PLAY_STORE"), APIError::Platform::playStore);
}

}  // namespace
}  // namespace VurizNetworking
