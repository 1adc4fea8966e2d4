// Checks the generated catalogues against their data: counts, exact raw-value matching, bytes.
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "VurizLogging/ErrorFamilies.hpp"
#include "VurizLogging/LogCategory.hpp"
#include "VurizLogging/LogType.hpp"
#include "VurizLogging/VurizError.hpp"

using namespace VurizLogging;

namespace {

// Holds what one family's enumeration yields. Messages go into a set, so a duplicate text shows up
// as fewer messages than cases.
struct FamilySummary {
    std::string_view domain;
    std::size_t cases;
    std::set<std::string_view> messages;
};

// Walks the entries of one error enum and checks the mapping in both directions on the way, so
// building a summary is itself a test. Failures here are reported before any count is compared.
template <ErrorType E>
FamilySummary summarise() {
    FamilySummary summary{domain<E>(), 0, {}};
    for (const auto& entry : Foundation::allRawValueEntries<E>()) {
        ++summary.cases;
        summary.messages.insert(entry.rawValue);
        // Every message reads back as its own case.
        EXPECT_EQ(Foundation::fromRawValue<E>(entry.rawValue), entry.value) << entry.rawValue;
        // The reverse direction matters as well: two cases sharing a text could not both read back
        // as themselves.
        EXPECT_EQ(Foundation::rawValue(entry.value), entry.rawValue);
        EXPECT_FALSE(caseName(entry.value).empty());
    }
    return summary;
}

}  // namespace

// A new family has to be added to both maps below. The first is computed from the enums; the
// second holds the wanted domain and case count as literals.
TEST(ErrorFamilies, CountsAndFamilyNamesMatchTheCatalogue) {
    const std::map<std::string_view, FamilySummary> families = {
        {"AILessonError", summarise<AILessonError>()},
        {"AudioRecordingError", summarise<AudioRecordingError>()},
        {"AuthenticationError", summarise<AuthenticationError>()},
        {"DataTransformationError", summarise<DataTransformationError>()},
        {"DeepLinkingError", summarise<DeepLinkingError>()},
        {"LessonError", summarise<LessonError>()},
        {"LessonTextStylingError", summarise<LessonTextStylingError>()},
        {"MagicOnboardingError", summarise<MagicOnboardingError>()},
        {"RealtimeLessonError", summarise<RealtimeLessonError>()},
        {"SmartReviewError", summarise<SmartReviewError>()},
        {"SpeechRecognizerError", summarise<SpeechRecognizerError>()},
        {"TutorChatError", summarise<TutorChatError>()},
        {"TutorLessonError", summarise<TutorLessonError>()},
    };
    const std::map<std::string_view, std::pair<std::string_view, std::size_t>> expected = {
        {"AILessonError", {"AI Lesson", 4}},
        {"AudioRecordingError", {"Audio Recording", 11}},
        {"AuthenticationError", {"Authentication", 17}},
        {"DataTransformationError", {"Data Transformation", 7}},
        {"DeepLinkingError", {"Deep Linking", 9}},
        {"LessonError", {"Lesson", 17}},
        {"LessonTextStylingError", {"Lesson Text Styling", 2}},
        {"MagicOnboardingError", {"Magic Onboarding", 14}},
        {"RealtimeLessonError", {"Realtime Lesson", 56}},
        {"SmartReviewError", {"Smart Review", 3}},
        {"SpeechRecognizerError", {"Speech Recognizer", 9}},
        {"TutorChatError", {"Tutor Chat", 4}},
        {"TutorLessonError", {"Tutor Lesson", 1}},
    };
    std::size_t total = 0;
    // at() throws for a family that is missing from the expected map, so a forgotten entry fails
    // the test instead of being skipped.
    for (const auto& [name, summary] : families) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(summary.domain, expected.at(name).first);
        EXPECT_EQ(summary.cases, expected.at(name).second);
        EXPECT_EQ(summary.messages.size(), summary.cases) << "messages unique within a family";
        total += summary.cases;
    }
    // The loop sees only the families listed above, so this comparison with the catalogue's own
    // constant catches one that was left out of the list.
    EXPECT_EQ(families.size(), errorFamilyCount);
    // The expected counts add up to this: 4 + 11 + 17 + 7 + 9 + 17 + 2 + 14 + 56 + 3 + 9 + 4 + 1 =
    // 154. Adding or removing a case changes its family's count, this number and the constant
    // below together.
    EXPECT_EQ(total, 154u);
    EXPECT_EQ(errorFamilyCaseCount, 154u);
}

// Lookup takes the message text byte for byte: a change of case, a trailing blank, the
// enumerator's identifier and an empty string are each refused.
TEST(ErrorFamilies, RawValueMatchingIsExact) {
    struct Case {
        const char* name;
        const char* text;
        bool found;
    };
    const Case cases[] = {
        {"exact", "Vuriz Embedded webview error", true},
        {"lowerCase", "vuriz embedded webview error", false},
        {"trailingBlank", "Vuriz Embedded webview error ", false},
        {"caseName", "vurizEmbeddedWebviewError", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Foundation::fromRawValue<LessonError>(c.text).has_value(), c.found);
    }
    // The table above only tells whether something was found; these checks also pin which case it
    // was.
    EXPECT_EQ(Foundation::fromRawValue<LessonError>("Vuriz Embedded webview error"),
              LessonError::vurizEmbeddedWebviewError);
    EXPECT_EQ(
        Foundation::fromRawValue<TutorLessonError>("Lesson is stuck in playing state without any item being played"),
        TutorLessonError::stuckStateDetected);
    // A prefix of a valid message does not match either.
    EXPECT_EQ(Foundation::fromRawValue<TutorLessonError>("Lesson is stuck"), std::nullopt);
}

// Messages need to be unique only within a family. The same text resolves through the enum type
// given as template argument, and the domain is what tells the two results apart afterwards.
TEST(ErrorFamilies, SharedMessagesBelongToDifferentFamilies) {
    EXPECT_EQ(Foundation::fromRawValue<LessonError>("Language pair selection"), LessonError::languagePairSelection);
    EXPECT_EQ(Foundation::fromRawValue<MagicOnboardingError>("Language pair selection"),
              MagicOnboardingError::languagePairSelection);
    EXPECT_EQ(domain<LessonError>(), "Lesson");
    EXPECT_EQ(domain<MagicOnboardingError>(), "Magic Onboarding");
    EXPECT_EQ(Foundation::fromRawValue<SpeechRecognizerError>("Response parsing error"),
              SpeechRecognizerError::responseParsingError);
    EXPECT_EQ(Foundation::fromRawValue<MagicOnboardingError>("Response parsing error"),
              MagicOnboardingError::responseParsingError);
    EXPECT_EQ(domain<SpeechRecognizerError>(), "Speech Recognizer");
}

// Covers the helpers that exist for particular families. Each yes-or-no helper is tried with cases
// on both sides, so one that returned a constant would fail.
TEST(ErrorFamilies, ExtraMembers) {
    // The analytics name is the enumerator's identifier, not the message checked on the next line,
    // so rewording a message leaves this name alone.
    EXPECT_EQ(analyticsName(RealtimeLessonError::genericError), "genericError");
    EXPECT_EQ(Foundation::rawValue(RealtimeLessonError::genericError), "An unexpected error occurred");
    EXPECT_EQ(analyticsName(RealtimeLessonError::startAgentTurnError), "startAgentTurnError");
    EXPECT_FALSE(isNonStallError(SpeechRecognizerError::interMessageTimeout));
    EXPECT_FALSE(isNonStallError(SpeechRecognizerError::websocketFailedToReceiveMessages));
    EXPECT_TRUE(isNonStallError(SpeechRecognizerError::earlyClose));
    EXPECT_TRUE(isBackendError(RealtimeLessonError::backendTimeoutError));
    EXPECT_TRUE(isBackendError(RealtimeLessonError::realtimeApiError));
    EXPECT_FALSE(isBackendError(RealtimeLessonError::genericError));
    EXPECT_TRUE(isInvalidInputFormat(AudioRecordingError::invalidRecordingInputFormat));
    EXPECT_FALSE(isInvalidInputFormat(AudioRecordingError::failedToStart));
}

// This enum lives in another namespace yet has to satisfy the same concept, which the
// static_assert checks at compile time. Its 13 cases are not part of the 154 counted above.
TEST(ErrorFamilies, AudioPlaybackFailuresAreAFamily) {
    static_assert(ErrorType<VurizFoundation::AudioPlaybackError>);
    EXPECT_EQ(domain<VurizFoundation::AudioPlaybackError>(), "Audio Playback");
    EXPECT_EQ(Foundation::allRawValueEntries<VurizFoundation::AudioPlaybackError>().size(), 13u);
}

// Pins the values that outside consumers would see when an enum case is wrapped as an error
// object. The domain carries the enum's type name, not the readable name "Lesson" that domain()
// returns, and the debug text is that domain plus the enumerator. The message is the same through
// localizedDescription and what().
TEST(ErrorFamilies, ErrorValueBridgesToAPlatformError) {
    const ErrorValue<LessonError> error(LessonError::languagePairMissing);
    EXPECT_EQ(error.errorDomain(), "VurizLogging.LessonError");
    EXPECT_EQ(error.errorCode(), 4);
    EXPECT_EQ(error.localizedDescription(), "Language pair missing");
    EXPECT_EQ(error.debugDescription(), "VurizLogging.LessonError.languagePairMissing");
    EXPECT_STREQ(error.what(), "Language pair missing");
}

TEST(ErrorFamilies, RealtimeLessonErrorsAreNamedForAnalytics) {
    const ErrorValue<RealtimeLessonError> error(RealtimeLessonError::genericError);
    // Binding to the base reference makes the test depend on the inheritance itself, not just on a
    // member of that name.
    const VurizFoundation::AnalyticsNamedError& named = error;
    EXPECT_EQ(named.analyticsName(), "genericError");
    EXPECT_EQ(error.localizedDescription(), "An unexpected error occurred");
    EXPECT_EQ(error.debugDescription(), "VurizLogging.RealtimeLessonError.genericError");
    // Other families are not named for analytics.
    const ErrorValue<LessonError> lesson(LessonError::delegateNotSet);
    // Going through Foundation::Error first asks the question at run time, as code holding only
    // the base type would. A null result shows that the wrapper gains the analytics interface for
    // certain enums only.
    EXPECT_EQ(dynamic_cast<const VurizFoundation::AnalyticsNamedError*>(static_cast<const Foundation::Error*>(&lesson)),
              nullptr);
    // The report type builds its name differently from the wrapper: domain, a dot and the message,
    // here "Realtime Lesson" and "Failed to process hint", where the wrapper gives the
    // enumerator's identifier.
    const auto report = VurizError::make(RealtimeLessonError::hintError);
    EXPECT_EQ(static_cast<const VurizFoundation::AnalyticsNamedError&>(report).analyticsName(),
              "Realtime Lesson.Failed to process hint");
}

// Checks the size of the category list, that display names are unique and read back as their own
// category, and which entries come first and last. A new category changes the number 73 in each of
// the three size checks.
TEST(LogCategory, CountAndExactDisplayNames) {
    const auto entries = Foundation::allRawValueEntries<LogCategory>();
    EXPECT_EQ(entries.size(), 73u);
    EXPECT_EQ(logCategoryCount, 73u);
    std::set<std::string_view> names;
    for (const auto& entry : entries) {
        names.insert(entry.rawValue);
        EXPECT_EQ(Foundation::fromRawValue<LogCategory>(entry.rawValue), entry.value);
    }
    EXPECT_EQ(names.size(), 73u);
    EXPECT_EQ(Foundation::fromRawValue<LogCategory>("Pack"), LogCategory::pack);
    EXPECT_EQ(Foundation::fromRawValue<LogCategory>("pack"), std::nullopt);
    // These two pin the ends of the enumeration order, so a category added after the last one
    // needs this line changed.
    EXPECT_EQ(entries.front().value, LogCategory::general);
    EXPECT_EQ(entries.back().value, LogCategory::autoLaunchLesson);
}

// Compares display names byte by byte, because two emoji sequences can look alike on screen and
// still differ in joiners or selectors.
TEST(LogCategory, DisplayNamesKeepTheirExactBytes) {
    struct Case {
        const char* name;
        LogCategory category;
        std::string_view bytes;
    };
    // Escapes keep the expected bytes independent of the source file's encoding. A hex escape
    // swallows any hex digit that follows it, so plain text starting with 0-9 or A-F must not come
    // straight after one; here each is followed by another escape or the end of the literal.
    const Case cases[] = {
        // Woman, skin tone, school: three code points, no joiner between them.
        {"lesson", LogCategory::lesson, "Lesson \xF0\x9F\x91\xA9\xF0\x9F\x8F\xBC\xF0\x9F\x8F\xAB"},
        // Map emoji followed by the emoji presentation selector U+FE0F.
        {"dataMapping", LogCategory::dataMapping, "Data Mapping \xF0\x9F\x93\x8A\xF0\x9F\x97\xBA\xEF\xB8\x8F"},
        {"experimentsManager", LogCategory::experimentsManager,
         "ExperimentsManager \xF0\x9F\x91\xA8\xF0\x9F\x8F\xBB\xF0\x9F\x94\xAC\xF0\x9F\xA7\xAA"},
        {"logUploader", LogCategory::logUploader, "LogUploader \xF0\x9F\x8C\xB3\xE2\x8F\xAB"},
        {"VIZAnalytics", LogCategory::VIZAnalytics, "VIZAnalytics \xF0\x9F\x93\x8A"},
        {"nonFatalError", LogCategory::nonFatalError, "Non-fatal Error \xF0\x9F\x92\xA5"},
        {"speechRecordingAndMatching", LogCategory::speechRecordingAndMatching,
         "Speech Recording & Matching \xF0\x9F\x91\xA9\xF0\x9F\x8F\xBC\xF0\x9F\x8F\xAB\xF0\x9F\x8E\x99\xF0\x9F\x92\xAC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Foundation::rawValue(c.category), c.bytes);
    }
}

// The comparisons chain the four levels from debug up to error, so code that filters by a minimum
// level can rely on operator<. The size check fails when a level is added, a reminder to place it
// in this order.
TEST(LogType, RawValuesAndOrder) {
    EXPECT_EQ(Foundation::fromRawValue<LogType>("warning"), LogType::warning);
    EXPECT_EQ(Foundation::fromRawValue<LogType>("Warning"), std::nullopt);
    EXPECT_LT(LogType::debug, LogType::info);
    EXPECT_LT(LogType::info, LogType::warning);
    EXPECT_LT(LogType::warning, LogType::error);
    EXPECT_EQ(Foundation::allRawValueEntries<LogType>().size(), 4u);
}
