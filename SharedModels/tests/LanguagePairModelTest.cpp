/*
 * Checks a language pair: its analytics properties, how its locale texts match app languages, its
 * equality and hash, and how its release status is read and written. The pair tests build models
 * directly through one helper, while the status test goes through the JSON decoder and encoder.
 * Status decoding is forgiving about unknown texts, whereas the raw value lookup is exact.
 */
#include "SharedModels/LanguagePairModel.hpp"

#include <gtest/gtest.h>

#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"
#include "support/JSONTesting.hpp"

using SharedModels::LanguagePairModel;
using SharedModels::LanguagePairReleaseStatus;
using VurizLocalization::VurizLanguage;

namespace {

// Only the two locales vary; id, title and status are fixed. Two pairs from this helper can
// therefore differ only in their locales, and the id stays "en-ko" even for a Japanese pair.
LanguagePairModel pair(std::string native, std::string learning) {
    return LanguagePairModel{.id = "en-ko",
                             .nativeLocale = std::move(native),
                             .learningLocale = std::move(learning),
                             .title = "Korean",
                             .releaseStatus = LanguagePairReleaseStatus::beta};
}

}  // namespace

TEST(LanguagePairModel, AnalyticsProperties) {
    const std::map<std::string, std::string> expected = {
        {"languagePairId", "en-ko"}, {"nativeLanguage", "en-US"}, {"learningLanguage", "ko-KR"}};
    // The whole map is compared, so an added property, such as the title or release status, would
    // fail here too.
    EXPECT_EQ(pair("en-US", "ko-KR").analyticsProperties(), expected);
}

TEST(LanguagePairModel, MatchesAppLanguages) {
    EXPECT_TRUE(pair("en-US", "ko-KR").matches(VurizLanguage::english, VurizLanguage::korean));
    EXPECT_FALSE(pair("en-US", "ko-KR").matches(VurizLanguage::korean, VurizLanguage::english));
    // Matching goes by language rather than exact locale text: an underscore separator and another
    // region still give English, and zh-HK counts as chineseCN.
    EXPECT_TRUE(pair("en_GB", "zh-HK").matches(VurizLanguage::english, VurizLanguage::chineseCN));
    const auto unsupported = pair("en-US", "sw-KE");
    EXPECT_FALSE(unsupported.localizedLearningLanguageName());
    // A locale with no app language must match nothing. Trying each combination guards against an
    // absent language being taken as equal to some real one.
    for (const auto native : VurizLanguage::allCases) {
        for (const auto learning : VurizLanguage::allCases) { EXPECT_FALSE(unsupported.matches(native, learning)); }
    }
    EXPECT_NE(pair("en-US", "ko-KR"), pair("en-US", "ja-JP"));
    EXPECT_EQ(std::hash<LanguagePairModel>{}(pair("en-US", "ko-KR")),
              std::hash<LanguagePairModel>{}(pair("en-US", "ko-KR")));
}

TEST(LanguagePairReleaseStatus, LenientDecodingStrictRawValues) {
    const Foundation::JSONDecoder decoder;
    struct Case {
        const char* json;
        LanguagePairReleaseStatus status;
    };
    // Only the exact capital texts select beta or comingSoon. Lowercase "beta" and the unknown
    // "RETIRED" both fall back to available, so a new status text does not fail the decode.
    const Case cases[] = {{R"("BETA")", LanguagePairReleaseStatus::beta},
                          {R"("COMING_SOON")", LanguagePairReleaseStatus::comingSoon},
                          {R"("AVAILABLE")", LanguagePairReleaseStatus::available},
                          {R"("beta")", LanguagePairReleaseStatus::available},
                          {R"("RETIRED")", LanguagePairReleaseStatus::available}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(decoder.decode<LanguagePairReleaseStatus>(c.json), c.status);
    }
    // The fallback covers unknown strings only; a value of another JSON type still fails.
    SharedModels::testing::expectDecodingFailure<LanguagePairReleaseStatus>(
        "3", {Foundation::DecodingError::Kind::typeMismatch, ""});
    // The same text that decodes to available has no raw value match, so the fallback belongs to
    // decoding and not to the lookup.
    EXPECT_FALSE(Foundation::fromRawValue<LanguagePairReleaseStatus>("beta"));
    EXPECT_EQ(Foundation::fromRawValue<LanguagePairReleaseStatus>("BETA"), LanguagePairReleaseStatus::beta);
    EXPECT_EQ(Foundation::JSONEncoder().encodeToString(LanguagePairReleaseStatus::comingSoon), R"("COMING_SOON")");
}
