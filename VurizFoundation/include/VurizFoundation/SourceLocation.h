// SourceLocation: where a call was made — file, line and function — filled in by the compiler at the
// call site when `SourceLocation::current()` is a default argument.
//
// Used instead of std::source_location: the compiler built-ins behind it exist in every compiler we
// build with, so all builds log the same locations. The function is the bare name the compiler gives
// ("run", not "void Job::run()").
//
//   void report(std::string text, SourceLocation location = SourceLocation::current());
//   report("broke");  // location: this file, this line, the enclosing function
#pragma once

#include <cstdint>

namespace VurizFoundation {

class SourceLocation {
public:
    // Returns the location of the expression that calls it; as a default argument, of the caller.
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            std::uint_least32_t line = __builtin_LINE(),
                                            const char* function = __builtin_FUNCTION()) noexcept {
        SourceLocation location;
        location.file_ = file;
        location.line_ = line;
        location.function_ = function;
        return location;
    }

    // Makes an unknown location: empty file and function, line 0.
    constexpr SourceLocation() noexcept = default;

    constexpr const char* file_name() const noexcept { return file_; }
    constexpr std::uint_least32_t line() const noexcept { return line_; }
    constexpr const char* function_name() const noexcept { return function_; }

private:
    const char* file_ = "";
    std::uint_least32_t line_ = 0;
    const char* function_ = "";
};

}  // namespace VurizFoundation
