// Vocabulary shared by audio players and their callers: the error family of playback failures
// (`AudioPlaybackError`, whose raw values are its messages), the outcome of one playback
// (`AudioPlaybackStatus`) and the interface of audio file players (`AudioFilePlayable`).
//
//   auto error = Foundation::fromRawValue<AudioPlaybackError>("Session inactive");  // sessionInactive
//   Foundation::rawValue(AudioPlaybackError::missingEffectUrl);                     // "Missing effect URL"
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "Foundation/RawValue.h"

namespace VurizFoundation {

// A playback failure. Raw values (via Foundation::rawValue / fromRawValue) are the messages.
enum class AudioPlaybackError {
    missingPlaybackUrl,                    // no address to play from
    failedToPlayFile,                      // a local file could not be played
    failedToPlayBuffer,                    // an in-memory buffer could not be played
    unableToInitializePlaybackBuffer,      // the buffer could not be set up (format likely not PCM)
    playerDecodeError,                     // the player failed while decoding
    missingEffectUrl,                      // no address for a sound effect
    failedToPlayRemoteFile,                // a remote file could not be played
    playbackAudioSessionActivationFailed,  // the audio session could not be activated
    systemCancelledSpeechSynthesis,        // the system stopped speech synthesis
    mediaServicesUnavailable,              // the media services went away
    sessionInactive,                       // the audio session is not active
    appStateInvalid,                       // the app is in a state where it cannot play
    remoteFileUnavailable,                 // the remote audio file cannot be reached
};

inline constexpr Foundation::RawValueEntry<AudioPlaybackError> kAudioPlaybackErrorRawValues[] = {
    {AudioPlaybackError::missingPlaybackUrl, "Missing playback URL"},
    {AudioPlaybackError::failedToPlayFile, "Failed to play file"},
    {AudioPlaybackError::failedToPlayBuffer, "Failed to play buffer"},
    {AudioPlaybackError::unableToInitializePlaybackBuffer,
     "Unable to initialize playback buffer, format likely not PCM"},
    {AudioPlaybackError::playerDecodeError, "Player decode error occurred"},
    {AudioPlaybackError::missingEffectUrl, "Missing effect URL"},
    {AudioPlaybackError::failedToPlayRemoteFile, "Failed to play remote file"},
    {AudioPlaybackError::playbackAudioSessionActivationFailed, "Playback audio session activation failed"},
    {AudioPlaybackError::systemCancelledSpeechSynthesis, "System cancelled speech synthesis"},
    {AudioPlaybackError::mediaServicesUnavailable, "Media services became unavailable"},
    {AudioPlaybackError::sessionInactive, "Session inactive"},
    {AudioPlaybackError::appStateInvalid, "App state invalid"},
    {AudioPlaybackError::remoteFileUnavailable, "Remote audio file unavailable"},
};

// Returns the raw-value table of AudioPlaybackError (found by Foundation::rawValue).
constexpr std::span<const Foundation::RawValueEntry<AudioPlaybackError>> rawValueTable(AudioPlaybackError) {
    return kAudioPlaybackErrorRawValues;
}

namespace AudioPlaybackErrorExt {

// The family name of AudioPlaybackError.
inline constexpr std::string_view domain = "Audio Playback";

// Returns whether the failure comes from the audio source or the audio session: true for
// failedToPlayFile, playerDecodeError, failedToPlayRemoteFile, playbackAudioSessionActivationFailed,
// mediaServicesUnavailable and remoteFileUnavailable.
constexpr bool isSourceOrSessionFailure(AudioPlaybackError error) {
    switch (error) {
        case AudioPlaybackError::failedToPlayFile:
        case AudioPlaybackError::playerDecodeError:
        case AudioPlaybackError::failedToPlayRemoteFile:
        case AudioPlaybackError::playbackAudioSessionActivationFailed:
        case AudioPlaybackError::mediaServicesUnavailable:
        case AudioPlaybackError::remoteFileUnavailable:
            return true;
        default:
            return false;
    }
}

}  // namespace AudioPlaybackErrorExt

// The outcome of one playback: success, cancelled, or failure with its error.
class AudioPlaybackStatus {
public:
    struct Success {};
    struct Cancelled {};
    struct Failure {
        AudioPlaybackError error;
    };

    static AudioPlaybackStatus success() { return AudioPlaybackStatus(Success{}); }
    static AudioPlaybackStatus cancelled() { return AudioPlaybackStatus(Cancelled{}); }
    static AudioPlaybackStatus failure(AudioPlaybackError error) { return AudioPlaybackStatus(Failure{error}); }

    bool isSuccess() const { return std::holds_alternative<Success>(value_); }
    bool isCancelled() const { return std::holds_alternative<Cancelled>(value_); }
    bool isFailure() const { return std::holds_alternative<Failure>(value_); }
    // Returns the failure payload, or null when this is not a failure.
    const Failure* asFailure() const { return std::get_if<Failure>(&value_); }

    // Calls the visitor with the case's payload struct.
    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit(std::forward<Visitor>(visitor), value_);
    }

private:
    using Value = std::variant<Success, Cancelled, Failure>;
    explicit AudioPlaybackStatus(Value value) : value_(value) {}
    Value value_;
};

// The interface of audio file players. Callbacks report the outcome of each playback.
class AudioFilePlayable {
public:
    using Completion = std::function<void(AudioPlaybackStatus)>;

    virtual ~AudioFilePlayable() = default;

    // Returns whether something is playing now.
    virtual bool isPlaying() const = 0;
    // Returns the playback rate (1 is normal speed).
    virtual double rate() const = 0;

    // Plays the audio file at `url` from `startTime` seconds, at `rate`, fading in over `fadeInDuration`
    // and out over `fadeOutDuration` seconds; calls `completion` once with the outcome.
    virtual void play(const std::string& url, double startTime, double rate, double fadeInDuration,
                      double fadeOutDuration, Completion completion) = 0;
    // Plays the audio file at `url` from `startTime` seconds at `rate`, with fades of 0.1 seconds.
    void play(const std::string& url, double startTime, double rate, Completion completion) {
        play(url, startTime, rate, 0.1, 0.1, std::move(completion));
    }
    // Plays the audio file at `url` from its start at `rate`, with fades of 0.1 seconds.
    void play(const std::string& url, double rate, Completion completion) {
        play(url, 0.0, rate, 0.1, 0.1, std::move(completion));
    }
    // Plays the in-memory audio `samples`; calls `completion` once with the outcome.
    virtual void playBuffer(std::span<const float> samples, double sampleRate, Completion completion) = 0;
    // Pauses playback; resume() continues it.
    virtual void pause() = 0;
    // Continues a paused playback.
    virtual void resume() = 0;
    // Stops playback; the pending completion reports cancelled.
    virtual void stop() = 0;
    // Sets the playback rate.
    virtual void setRate(double rate) = 0;
};

}  // namespace VurizFoundation

namespace std {
// Hashes an AudioPlaybackError as its raw-value string.
template <>
struct hash<VurizFoundation::AudioPlaybackError> {
    size_t operator()(VurizFoundation::AudioPlaybackError error) const noexcept {
        return hash<string_view>{}(Foundation::rawValue(error));
    }
};
}  // namespace std
