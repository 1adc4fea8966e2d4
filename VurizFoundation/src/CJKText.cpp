/*
 * Detects scripts written without spaces by testing Unicode scalars against fixed ranges. The
 * wider test adds further scripts to the CJK ranges, and the whole-text check also demands that no
 * character is whitespace.
 */
#include "VurizFoundation/CJKText.h"

#include <array>

#include "Foundation/Unicode.h"
#include "detail/Utf.h"

namespace VurizFoundation::CJKText {
namespace {

struct ScalarRange {
    UChar32 first;
    UChar32 last;
};

constexpr std::array<ScalarRange, 9> kCJKRanges{{
    {0x1100, 0x11FF},
    {0x3040, 0x30FF},
    {0x3130, 0x318F},
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xA960, 0xA97F},
    {0xAC00, 0xD7FF},
    {0xF900, 0xFAFF},
    {0x20000, 0x2FFFF},
}};

// Thai and Lao, Myanmar, and Khmer: they count as unspaced but not as CJK.
constexpr std::array<ScalarRange, 3> kOtherUnspacedRanges{{
    {0x0E00, 0x0EFF},
    {0x1000, 0x109F},
    {0x1780, 0x17FF},
}};

template <std::size_t N>
constexpr bool inRanges(UChar32 scalar, const std::array<ScalarRange, N>& ranges) {
    for (const auto& range : ranges) {
        // Both ends belong to the range, so 0x9FFF matches and 0xA000 does not.
        if (scalar >= range.first && scalar <= range.last) return true;
    }
    return false;
}

bool isCJK(UChar32 scalar) { return inRanges(scalar, kCJKRanges); }

bool isUnspaced(UChar32 scalar) { return isCJK(scalar) || inRanges(scalar, kOtherUnspacedRanges); }

}  // namespace

bool containsCJK(std::string_view text) { return detail::anyScalar(text, isCJK); }

bool containsUnspacedScript(std::string_view text) { return detail::anyScalar(text, isUnspaced); }

bool isUnspacedScriptText(std::string_view text) {
    if (text.empty()) return false;
    for (const std::string_view character : Foundation::Unicode::graphemes(text)) {
        // A character is whitespace when its first scalar is (so "\r\n" is too).
        bool whitespace = false;
        detail::anyScalar(character, [&](UChar32 scalar) {
            whitespace = Foundation::Unicode::isWhiteSpace(static_cast<char32_t>(scalar));
            // Ends the scan after the first scalar, which alone decides for the character.
            return true;
        });
        if (whitespace) return false;
    }
    return containsUnspacedScript(text);
}

}  // namespace VurizFoundation::CJKText
