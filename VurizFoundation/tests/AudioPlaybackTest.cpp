/*
 * Pins down the mapping between AudioPlaybackError values and their message texts, the subset
 * classed as source or session failures, and the way AudioPlaybackStatus carries an error. The
 * raw-value table drives the round-trip test, so a newly added error is visited by the loop but
 * also changes the counts expected here.
 */
#include "VurizFoundation/AudioPlayback.h"

#include <unordered_set>

#include <gtest/gtest.h>

using VurizFoundation::AudioPlaybackError;
using VurizFoundation::AudioPlaybackStatus;
namespace AudioPlaybackErrorExt = VurizFoundation::AudioPlaybackErrorExt;

TEST(AudioPlaybackError, ConstructsFromExactMessages) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<AudioPlaybackError> expected;
    };
    // Lookup is by exact text: leaving out "audio" or writing a lower-case first letter gives no
    // value, and neither does an empty string.
    const Case cases[] = {
        {"RemoteWithAudio", "Remote audio file unavailable", AudioPlaybackError::remoteFileUnavailable},
        {"RemoteWithoutAudio", "Remote file unavailable", std::nullopt},
        {"OtherCase", "session inactive", std::nullopt},
        {"Exact", "Session inactive", AudioPlaybackError::sessionInactive},
        {"Pcm", "Unable to initialize playback buffer, format likely not PCM",
         AudioPlaybackError::unableToInitializePlaybackBuffer},
        {"Empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Foundation::fromRawValue<AudioPlaybackError>(c.text), c.expected);
    }
}

TEST(AudioPlaybackError, RoundTripsEveryCaseAndFlagsSourceFailures) {
    const auto entries = Foundation::allRawValueEntries<AudioPlaybackError>();
    ASSERT_EQ(entries.size(), 13u);
    std::unordered_set<AudioPlaybackError> distinct;
    int flagged = 0;
    for (const auto& entry : entries) {
        SCOPED_TRACE(std::string(entry.rawValue));
        EXPECT_EQ(Foundation::fromRawValue<AudioPlaybackError>(Foundation::rawValue(entry.value)), entry.value);
        // The hash of an error must equal the hash of its message text, not of its numeric value.
        EXPECT_EQ(std::hash<AudioPlaybackError>{}(entry.value), std::hash<std::string_view>{}(entry.rawValue));
        distinct.insert(entry.value);
        if (AudioPlaybackErrorExt::isSourceOrSessionFailure(entry.value)) ++flagged;
    }
    // Thirteen distinct values from thirteen entries show that no error is listed twice.
    EXPECT_EQ(distinct.size(), 13u);
    // Six of the thirteen are flagged; the lines below name three that must not be and one that
    // must.
    EXPECT_EQ(flagged, 6);
    EXPECT_FALSE(AudioPlaybackErrorExt::isSourceOrSessionFailure(AudioPlaybackError::sessionInactive));
    EXPECT_FALSE(AudioPlaybackErrorExt::isSourceOrSessionFailure(AudioPlaybackError::missingPlaybackUrl));
    EXPECT_FALSE(AudioPlaybackErrorExt::isSourceOrSessionFailure(AudioPlaybackError::missingEffectUrl));
    EXPECT_TRUE(AudioPlaybackErrorExt::isSourceOrSessionFailure(AudioPlaybackError::remoteFileUnavailable));
    EXPECT_EQ(AudioPlaybackErrorExt::domain, "Audio Playback");
}

TEST(AudioPlaybackStatus, CarriesTheFailure) {
    const auto failure = AudioPlaybackStatus::failure(AudioPlaybackError::playerDecodeError);
    // Stops the test here on null, as the next line dereferences the pointer.
    ASSERT_NE(failure.asFailure(), nullptr);
    EXPECT_EQ(failure.asFailure()->error, AudioPlaybackError::playerDecodeError);
    EXPECT_TRUE(AudioPlaybackStatus::cancelled().isCancelled());
    EXPECT_EQ(AudioPlaybackStatus::success().asFailure(), nullptr);
}
