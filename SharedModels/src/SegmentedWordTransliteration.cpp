/*
 * Replaces transliterations in a text with their romanized words, working left to right through
 * the replacements. The list must follow the order of the text, because each search starts after
 * the previous replacement; this also keeps inserted text from being matched again.
 */
#include "SharedModels/SegmentedWordTransliteration.hpp"

#include <algorithm>

#include "Foundation/Unicode.h"
#include "VurizFoundation/WordJoiner.h"

namespace SharedModels::SegmentedWordTransliteration {
namespace {

// Returns the characters of `text` joined with word joiners.
std::string joinedWithWordJoiners(std::string_view text) {
    std::string joined;
    for (const std::string_view character : Foundation::Unicode::graphemes(text)) {
        if (!joined.empty()) joined += VurizFoundation::StringExt::wordJoiner;
        joined += character;
    }
    return joined;
}

}  // namespace

std::string romanize(std::string text, std::span<const Replacement> replacements) {
    std::size_t from = 0;  // in characters
    for (const Replacement& replacement : replacements) {
        const std::string& shown = replacement.transliteration;
        if (shown.empty() || Foundation::Unicode::canonicallyEquivalent(shown, replacement.romanizedWord)) continue;
        const auto boundaries = Foundation::Unicode::graphemeBoundaries(text);
        // The last boundary is the end of the text, so the character count is one less than the
        // number of boundaries.
        if (boundaries.size() - 1 < from) break;
        const std::size_t start = boundaries[from];
        auto found = Foundation::Unicode::findCanonicallyEquivalent(text, shown, start);
        // The text may hold word joiners between characters, which would hide a plain match.
        if (!found) found = Foundation::Unicode::findCanonicallyEquivalent(text, joinedWithWordJoiners(shown), start);
        // A missing entry leaves the start position alone, so later entries can still match.
        if (!found) continue;
        const auto before = static_cast<std::size_t>(
            std::lower_bound(boundaries.begin(), boundaries.end(), found->begin) - boundaries.begin());
        text.replace(found->begin, found->size(), replacement.romanizedWord);
        // A match at character 3 replaced by a word of 5 characters moves the next search to
        // character 8.
        from = before + Foundation::Unicode::graphemeCount(replacement.romanizedWord);
    }
    return text;
}

}  // namespace SharedModels::SegmentedWordTransliteration
