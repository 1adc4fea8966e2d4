// The error families of the app (generated from data/error_families.tsv) and their extra members.
//
// Each family is an enum class in `VurizLogging` whose raw value is its message and whose
// `ErrorTypeConformance` names the family. Audio playback failures are defined with the audio
// contracts of the foundation layer and join the families here with their own family name.
//
//   Foundation::fromRawValue<LessonError>("Vuriz Embedded webview error");  // vurizEmbeddedWebviewError
//   VurizLogging::analyticsName(RealtimeLessonError::genericError);          // "genericError"
#pragma once

#include <string_view>

#include "VurizFoundation/AudioPlayback.h"
#include "VurizFoundation/DisplayableError.h"
#include "VurizLogging/ErrorFamilyCatalogue.hpp"
#include "VurizLogging/ErrorType.hpp"

// Audio playback failures are an error family under their own constant family name.
template <>
struct VurizLogging::ErrorTypeConformance<VurizFoundation::AudioPlaybackError> {
    static constexpr std::string_view domain = VurizFoundation::AudioPlaybackErrorExt::domain;
    static constexpr std::string_view typeName = "VurizFoundation.AudioPlaybackError";
};

namespace VurizLogging {

// Returns true only for `invalidRecordingInputFormat`.
constexpr bool isInvalidInputFormat(AudioRecordingError error) {
    return error == AudioRecordingError::invalidRecordingInputFormat;
}

// Returns true only for `backendTimeoutError` and `realtimeApiError`.
constexpr bool isBackendError(RealtimeLessonError error) {
    return error == RealtimeLessonError::backendTimeoutError || error == RealtimeLessonError::realtimeApiError;
}

// Returns false for `websocketFailedToReceiveMessages` and `interMessageTimeout`, true otherwise.
constexpr bool isNonStallError(SpeechRecognizerError error) {
    return error != SpeechRecognizerError::websocketFailedToReceiveMessages &&
           error != SpeechRecognizerError::interMessageTimeout;
}

// Returns the name under which analytics records a realtime-lesson failure: the case identifier.
inline std::string_view analyticsName(RealtimeLessonError error) { return caseName(error); }

// A realtime-lesson failure as a platform error is also named for analytics (by its case identifier).
template <>
class ErrorValue<RealtimeLessonError> final : public VurizFoundation::AnalyticsNamedError, public std::exception {
public:
    explicit ErrorValue(RealtimeLessonError value) : value_(value), message_(Foundation::rawValue(value)) {}

    RealtimeLessonError value() const { return value_; }

    std::string analyticsName() const override { return std::string(VurizLogging::analyticsName(value_)); }
    std::string errorDomain() const override { return std::string(typeName<RealtimeLessonError>()); }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(value_); }
    std::string localizedDescription() const override { return message_; }
    std::string debugDescription() const override {
        return std::string(typeName<RealtimeLessonError>()) + "." + std::string(caseName(value_));
    }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    RealtimeLessonError value_;
    std::string message_;
};

}  // namespace VurizLogging
