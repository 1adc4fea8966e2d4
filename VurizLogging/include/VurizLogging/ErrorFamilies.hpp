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
// (It also makes `ErrorValue<RealtimeLessonError>` an `AnalyticsNamedError`.)
inline std::string_view analyticsName(RealtimeLessonError error) { return caseName(error); }

}  // namespace VurizLogging
