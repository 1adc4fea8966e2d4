// LessonSubtitleMode and LessonSubtitleConfiguration: which subtitles a lesson screen shows
// (native-language, learning-language or none) and the symbol shown for each.
//
// Only the mode of a configuration changes (assign it, or take `withMode`); the symbols given at
// construction stay. An absent symbol never equals a present one, not even the empty string.
//
//   LessonSubtitleConfiguration config(LessonSubtitleMode::native, "A", "\uD55C");
//   config.withMode(LessonSubtitleMode::learning).currentSymbol();   // "\uD55C"
#pragma once

#include <optional>
#include <span>
#include <string>

#include "Foundation/Coding.h"

namespace SharedModels {

// The subtitles shown, in the order the cases are listed.
enum class LessonSubtitleMode {
    native,    // "native": in the learner's own language
    learning,  // "learning": in the language being learnt
    off,       // "off": none
};

inline constexpr Foundation::RawValueEntry<LessonSubtitleMode> kLessonSubtitleModeRawValues[] = {
    {LessonSubtitleMode::native, "native"},
    {LessonSubtitleMode::learning, "learning"},
    {LessonSubtitleMode::off, "off"},
};
// Raw values in case order (also the list of all cases).
constexpr std::span<const Foundation::RawValueEntry<LessonSubtitleMode>> rawValueTable(LessonSubtitleMode) {
    return kLessonSubtitleModeRawValues;
}

// Returns whether subtitles are shown (native or learning).
constexpr bool isEnabled(LessonSubtitleMode mode) { return mode != LessonSubtitleMode::off; }

class LessonSubtitleConfiguration {
public:
    // Which subtitles are shown; may be assigned.
    LessonSubtitleMode mode = LessonSubtitleMode::native;

    // Makes the default configuration: native subtitles, no symbols.
    LessonSubtitleConfiguration() = default;
    LessonSubtitleConfiguration(LessonSubtitleMode mode, std::optional<std::string> nativeSymbol,
                                std::optional<std::string> learningSymbol)
        : mode(mode), nativeSymbol_(std::move(nativeSymbol)), learningSymbol_(std::move(learningSymbol)) {}

    // Returns the shared default configuration (native, no symbols).
    static const LessonSubtitleConfiguration& defaultConfiguration() {
        static const LessonSubtitleConfiguration value;
        return value;
    }

    const std::optional<std::string>& nativeSymbol() const { return nativeSymbol_; }
    const std::optional<std::string>& learningSymbol() const { return learningSymbol_; }

    // Returns whether subtitles are shown.
    bool isEnabled() const { return SharedModels::isEnabled(mode); }
    // Returns the symbol of the current mode: the native or learning symbol; none when off.
    std::optional<std::string> currentSymbol() const {
        switch (mode) {
            case LessonSubtitleMode::native:
                return nativeSymbol_;
            case LessonSubtitleMode::learning:
                return learningSymbol_;
            case LessonSubtitleMode::off:
                break;
        }
        return std::nullopt;
    }
    // Returns a copy with `newMode` and the same symbols.
    LessonSubtitleConfiguration withMode(LessonSubtitleMode newMode) const {
        return LessonSubtitleConfiguration(newMode, nativeSymbol_, learningSymbol_);
    }

    friend bool operator==(const LessonSubtitleConfiguration&, const LessonSubtitleConfiguration&) = default;

private:
    std::optional<std::string> nativeSymbol_;
    std::optional<std::string> learningSymbol_;
};

}  // namespace SharedModels
