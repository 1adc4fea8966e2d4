/*
 * Checks how errors become one-line text and what a displayable error offers by default. Whole
 * detailedDescription strings are compared, so the order, labels and separators of the parts are
 * fixed here. analyticsDetails builds on the same text but redacts it, while detailedDescription
 * keeps the raw values. Further tests cover the source position kept by ErrorDescription and the
 * patterns that redactedForAnalytics replaces.
 */
#include "VurizFoundation/DisplayableError.h"

#include <stdexcept>

#include <gtest/gtest.h>

using Foundation::NSError;
using VurizFoundation::DisplayableError;
using VurizFoundation::DisplayableErrorAnalyticsDetails;
using VurizFoundation::ErrorDescription;
using VurizLocalization::VurizLocalizationKey;

namespace {

const std::string kLocalized(Foundation::NSLocalizedDescriptionKey);
const std::string kDebug(Foundation::NSDebugDescriptionErrorKey);

// With all three texts equal, only the description part may survive the deduplication, after
// domain and code.
struct SameTexts : Foundation::Error {
    std::string errorDomain() const override { return "Same"; }
    std::int64_t errorCode() const override { return 9; }
    std::string description() const override { return "same"; }
    std::string debugDescription() const override { return "same"; }
    std::string localizedDescription() const override { return "same"; }
};

// debugDescription is left to the base class. The analytics message expected below holds only
// domain, code and description, so the inherited debug text must not add a part.
struct OfflineError : DisplayableError {
    bool isOffline() const override { return true; }
    bool isCancellation() const override { return false; }
    std::string errorDomain() const override { return "Net"; }
    std::int64_t errorCode() const override { return -1009; }
    std::string description() const override { return "offline"; }
    std::string localizedDescription() const override { return "offline"; }
};

struct CustomTextError : DisplayableError {
    bool isOffline() const override { return false; }
    bool isCancellation() const override { return true; }
    VurizFoundation::DisplayableErrorText onlineText() const override {
        return {VurizLocalizationKey::alreadyLocalized("Title"), std::nullopt};
    }
};

}  // namespace

TEST(DetailedDescription, DedupesTextsAndDescribesTheFirstUnderlyingError) {
    // The three texts differ: description is the whole "Error Domain=D ..." line, debug is G and
    // localized is L, which gives five labelled parts. Inside UserInfo the debug key is expected
    // first, although the initializer lists it second.
    const NSError threeTexts("D", 3, {{kLocalized, "L"}, {kDebug, "G"}});
    const NSError inner("Inner", 2, {{kLocalized, "inner"}});
    const NSError ignored("Ignored", 5);
    // Two underlying errors are attached, but the result may mention only Inner, described in full
    // with its own domain, code and texts. Neither of them shows up in the UserInfo text of Outer.
    const NSError withUnderlying("Outer", 1, {{kLocalized, "outer"}}, {inner, ignored});
    struct Case {
        const char* name;
        std::string actual;
        std::string expected;
    };
    const Case cases[] = {
        {"ThreeDifferentTextsGiveFiveParts", VurizFoundation::detailedDescription(threeTexts),
         "domain: D, code: 3, description: Error Domain=D Code=3 \"L\" UserInfo={NSDebugDescription=G, "
         "NSLocalizedDescription=L}, debugDescription: G, localizedDescription: L"},
        {"ThreeEqualTextsGiveThreeParts", VurizFoundation::detailedDescription(SameTexts{}),
         "domain: Same, code: 9, description: same"},
        {"DebugEqualToDescriptionIsLeftOut", VurizFoundation::detailedDescription(NSError("P", 0)),
         "domain: P, code: 0, description: Error Domain=P Code=0 \"The operation couldn\u2019t be completed. (P error "
         "0.)\", localizedDescription: The operation couldn\u2019t be completed. (P error 0.)"},
        {"OnlyTheFirstUnderlyingError", VurizFoundation::detailedDescription(withUnderlying),
         "domain: Outer, code: 1, description: Error Domain=Outer Code=1 \"outer\" UserInfo={NSLocalizedDescription="
         "outer}, localizedDescription: outer, firstUnderlyingError: domain: Inner, code: 2, description: Error "
         "Domain=Inner Code=2 \"inner\" UserInfo={NSLocalizedDescription=inner}, localizedDescription: inner"},
        {"ForeignException", VurizFoundation::detailedDescription(std::runtime_error("bad")),
         "domain: std.runtime_error, code: 1, description: Error Domain=std.runtime_error Code=1 \"bad\" "
         "UserInfo={NSLocalizedDescription=bad}, localizedDescription: bad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
        EXPECT_EQ(c.actual.find('\n'), std::string::npos);
    }
    EXPECT_EQ(VurizFoundation::nsErrorCode(threeTexts), 3);
    EXPECT_EQ(VurizFoundation::nsErrorCode(SameTexts{}), 9);
    // An exception from outside Foundation still gets a code, 1, the same number that the
    // ForeignException text shows.
    EXPECT_EQ(VurizFoundation::nsErrorCode(std::runtime_error("bad")), 1);
}

TEST(DisplayableError, Defaults) {
    const OfflineError offline;
    // The offline flag does not change onlineText: this error reports isOffline() as true and
    // still returns the default text. The offline wording is a separate static message.
    EXPECT_EQ(offline.onlineText(), DisplayableError::defaultErrorText());
    EXPECT_EQ(DisplayableError::defaultErrorText().title, VurizLocalizationKey::localizationKey("network_error_title"));
    EXPECT_EQ(DisplayableError::defaultErrorText().message,
              VurizLocalizationKey::localizationKey("general_error_message"));
    EXPECT_EQ(DisplayableError::offlineMessage(),
              VurizLocalizationKey::localizationKey("network_error_offline_message"));
    EXPECT_EQ(offline.analyticsDetails(),
              (DisplayableErrorAnalyticsDetails{"-1009", "domain: Net, code: -1009, description: offline"}));

    const CustomTextError custom;
    EXPECT_EQ(custom.onlineText().title, VurizLocalizationKey::alreadyLocalized("Title"));
    EXPECT_EQ(custom.onlineText().message, std::nullopt);
}

TEST(DisplayableErrorAnalyticsDetails, ComparesBothFields) {
    EXPECT_NE((DisplayableErrorAnalyticsDetails{"1", "a"}), (DisplayableErrorAnalyticsDetails{"1", "b"}));
    EXPECT_EQ((DisplayableErrorAnalyticsDetails{"1", "a"}), (DisplayableErrorAnalyticsDetails{"1", "a"}));
}

TEST(ErrorDescription, ReducesTheFileToItsBareName) {
    struct Case {
        const char* name;
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        {"PathWithExtension", "/x/y/Report.ext", "Report"},
        {"BareName", "Report", "Report"},
        {"NameWithExtension", "Report.cpp", "Report"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ErrorDescription error("broke", c.file, 12, "run()");
        // The file loses its directories and its extension, so "/x/y/Report.ext" gives "Report";
        // the other arguments come back unchanged.
        EXPECT_EQ(error.file(), c.expected);
        EXPECT_EQ(error.line(), 12);
        EXPECT_EQ(error.method(), "run()");
        EXPECT_EQ(error.description(), "broke");
    }
    const ErrorDescription here("here");
    // With only a text given, the position is that of the call, so the expected name is this
    // source file's own and must follow a rename. The line is only checked to be positive, which
    // lets code above move freely.
    EXPECT_EQ(here.file(), "DisplayableErrorTest");
    EXPECT_GT(here.line(), 0);
    EXPECT_EQ(VurizFoundation::nsErrorCode(here), 1);
    // The bridged domain is the qualified type name, with a dot for the C++ scope separator.
    EXPECT_EQ(Foundation::NSError::bridging(here).domain(), "VurizFoundation.ErrorDescription");
}

TEST(RedactedForAnalytics, RemovesSecrets) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // Text around a match has to survive: the query ends at the comma, the access token at the
    // semicolon, and the JSON value loses only what stands between its quotes. In the Bearer case
    // the scheme word and the token are replaced separately, which gives two markers.
    const Case cases[] = {
        {"QueryString", "failed https://api.example.com/v1/me?token=abc&x=1, code 5",
         "failed https://api.example.com/v1/me?<redacted>, code 5"},
        {"PathKept", "failed https://api.example.com/v1/me", "failed https://api.example.com/v1/me"},
        {"Email", "user anna.b+1@example.co.uk not found", "user <email> not found"},
        {"Bearer", "Authorization: Bearer eyJhbGciOi.x-y", "Authorization: <redacted> <redacted>"},
        {"JsonField", R"(body {"password":"hunter2","name":"x"})", R"(body {"password":"<redacted>","name":"x"})"},
        {"AccessTokenField", "access_token=s3cr3t; rest", "access_token=<redacted>; rest"},
        {"NothingToRedact", "domain: X, code: 1", "domain: X, code: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VurizFoundation::redactedForAnalytics(c.text), c.expected);
    }
}

TEST(DisplayableError, DefaultAnalyticsMessageIsRedacted) {
    struct UrlError : DisplayableError {
        bool isOffline() const override { return false; }
        bool isCancellation() const override { return false; }
        std::string errorDomain() const override { return "NSURLErrorDomain"; }
        std::int64_t errorCode() const override { return -1001; }
        std::string description() const override { return "timed out: https://x.test/a?otp=123456"; }
        std::string localizedDescription() const override { return "timed out: https://x.test/a?otp=123456"; }
    };
    const UrlError error;
    EXPECT_EQ(
        error.analyticsDetails(),
        (DisplayableErrorAnalyticsDetails{
            "-1001", "domain: NSURLErrorDomain, code: -1001, description: timed out: https://x.test/a?<redacted>"}));
    // Redaction belongs to the analytics message: callers of detailedDescription still receive the
    // query string in full.
    EXPECT_NE(VurizFoundation::detailedDescription(error).find("otp=123456"), std::string::npos);
}

TEST(RedactedForAnalytics, LongTextAnswersPromptly) {
    // A long run of letters closed by "@" with no domain after it tempts an address matcher to
    // retry from each start position. With 100,000 letters, such quadratic work would mean
    // billions of steps.
    const std::string text = std::string(100000, 'a') + "@";
    const std::string result = VurizFoundation::redactedForAnalytics(text);
    // Either answer is accepted, the text unchanged or replaced as a whole. A plain boolean check
    // also keeps a failure from printing all 100,001 characters, as EXPECT_EQ would.
    EXPECT_TRUE(result == text || result == "<redacted>");
}
