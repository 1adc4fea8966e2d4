/*
 * Removes emoji from styled text and chooses the images and locale identifier that match a
 * language and transcription mode. The removal reads the text once as characters (grapheme
 * clusters), notes what to cut as UTF-16 ranges, and only then edits a mutable copy, so detection
 * sees the original text throughout. The image helpers are thin layers over resource lookups, and
 * a language without a button of its own yields an empty result.
 */
#include "VurizUI/Text/Emoji.h"

#include <utility>
#include <vector>

#include "Foundation/NSAttributedString.h"
#include "Foundation/ProcessInfo.h"
#include "Foundation/Unicode.h"

namespace VurizUI {

namespace Unicode = Foundation::Unicode;
using VurizLocalization::VurizLanguage;

namespace {

// Blocks whose single-scalar emoji count even without emoji presentation by default.
constexpr std::pair<char32_t, char32_t> kEmojiBlocks[] = {
    {0x2600, 0x26FF}, {0x2700, 0x27BF}, {0x2B00, 0x2BFF}, {0x1F000, 0x1FAFF}};

// The scalars must all be white space, so a space joined by a combining mark does not count. Empty
// input is rejected first, since the loop alone would accept it.
bool isWhitespaceCharacter(std::string_view character) {
    const auto scalars = Unicode::scalars(character);
    if (scalars.empty()) return false;
    for (char32_t s : scalars)
        if (!Unicode::isWhiteSpace(s)) return false;
    return true;
}

}  // namespace

// Tests run from the clearest case to the most ambiguous. A plain digit "1" has the Unicode Emoji
// property but no emoji presentation, is a single scalar and lies outside the blocks, so it stays
// text. The heart U+2764 also lacks emoji presentation but lies in 0x2700 to 0x27BF, so it counts.
bool isEmoji(std::string_view character) {
    const auto scalars = Unicode::scalars(character);
    if (scalars.empty()) return false;
    const char32_t first = scalars.front();
    if (Unicode::isEmojiPresentation(first)) return true;
    // A sequence needs just one scalar with the Emoji property: the keycap made of "1", U+FE0F and
    // U+20E3 counts through its digit.
    if (scalars.size() >= 2) {
        for (char32_t s : scalars)
            if (Unicode::isEmoji(s)) return true;
        return false;
    }
    if (!Unicode::isEmoji(first)) return false;
    for (const auto& [low, high] : kEmojiBlocks)
        if (first >= low && first <= high) return true;
    return false;
}

// Keeps the attributes of the remaining text, and trims white space at both ends even when no
// emoji was found.
Foundation::AttributedString removingEmoji(const Foundation::AttributedString& text) {
    const std::string characters = text.characters();
    const auto pieces = Unicode::graphemes(characters);

    // UTF-16 ranges to remove, in text order.
    std::vector<Foundation::NSRange> removals;
    std::vector<std::size_t> starts;  // UTF-16 offset of each character
    std::size_t offset = 0;
    for (auto piece : pieces) {
        starts.push_back(offset);
        offset += Unicode::utf16Length(piece);
    }
    // One extra entry holds the total length, so starts[end] is valid when a removal reaches the
    // end of the text.
    starts.push_back(offset);

    // The start of the text counts as white space, so an emoji in front takes the space behind it
    // along.
    bool afterWhitespace = true;
    for (std::size_t i = 0; i < pieces.size();) {
        if (!isEmoji(pieces[i])) {
            afterWhitespace = isWhitespaceCharacter(pieces[i]);
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        // Taking the following space keeps two spaces from meeting. In "Hi 😀 there" the removal is
        // {3, 3}, two units of emoji and one of space, which leaves "Hi there"; in "a😀 b" no space
        // comes before, so the one after it stays.
        if (afterWhitespace && end < pieces.size() && isWhitespaceCharacter(pieces[end])) ++end;
        removals.push_back({starts[i], starts[end] - starts[i]});
        // afterWhitespace keeps its value from before the removed part, because that is what the
        // next character will follow. "a 😀 😀 b" thus becomes "a b".
        i = end;
    }

    Foundation::NSMutableAttributedString result(text.nsAttributedString());
    const Foundation::NSAttributedString nothing;
    // Working from the last range to the first keeps the offsets of the ranges still to be removed
    // correct.
    for (auto it = removals.rbegin(); it != removals.rend(); ++it) result.replaceCharacters(*it, nothing);

    // Trim whitespace characters from both ends.
    auto trimmed = [&]() {
        // Read again from the edited copy, since the earlier pieces and offsets describe the text
        // before removal.
        const std::string now = result.string();
        const auto left = Unicode::graphemes(now);
        std::size_t front = 0;
        while (front < left.size() && isWhitespaceCharacter(left[front])) ++front;
        // Stopping at front matters for text that is all white space: front then equals the size,
        // everything counts as front units and the result is empty.
        std::size_t back = left.size();
        while (back > front && isWhitespaceCharacter(left[back - 1])) --back;
        std::size_t frontUnits = 0, keptUnits = 0, tailUnits = 0;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const std::size_t units = Unicode::utf16Length(left[i]);
            if (i < front)
                frontUnits += units;
            else if (i < back)
                keptUnits += units;
            else
                tailUnits += units;
        }
        // The tail goes first, because cutting the front would shift its offset. For "  ab " the
        // counts are 2, 2 and 1, so {4, 1} is removed and then {0, 2}.
        if (tailUnits > 0) result.replaceCharacters({frontUnits + keptUnits, tailUnits}, nothing);
        if (frontUnits > 0) result.replaceCharacters({0, frontUnits}, nothing);
    };
    trimmed();
    return Foundation::AttributedString(result);
}

const ImageResource& transliterationScriptButtonResource(VurizLanguage::TransliterationScript script) {
    switch (script) {
        case VurizLanguage::TransliterationScript::kana:
            return ImageResource::kanaModeButton();
        case VurizLanguage::TransliterationScript::hangul:
            return ImageResource::hangulModeButton();
        case VurizLanguage::TransliterationScript::latin:
            break;
    }
    // Reached for latin, and for a value outside the listed cases.
    return ImageResource::romanizedModeButton();
}

UIKit::UIImage transliterationScriptButtonImage(VurizLanguage::TransliterationScript script) {
    return transliterationScriptButtonResource(script).uiImage();
}

// Romanized mode looks only at the script and always has a resource; other modes look only at the
// language. The pointer is null for a language not listed, so callers must check it.
const ImageResource* transcriptionModeButtonResource(VurizLanguage::TranscriptionMode mode,
                                                     VurizLanguage::TransliterationScript script,
                                                     VurizLanguage language) {
    if (mode == VurizLanguage::TranscriptionMode::romanized) return &transliterationScriptButtonResource(script);
    switch (language) {
        case VurizLanguage::chineseCN:
        case VurizLanguage::chineseTW:
            return &ImageResource::orthographicModeButtonCn();
        case VurizLanguage::korean:
            return &ImageResource::orthographicModeButtonKr();
        case VurizLanguage::japanese:
            return &ImageResource::orthographicModeButtonJp();
        default:
            return nullptr;
    }
}

std::optional<UIKit::UIImage> transcriptionModeButtonImage(VurizLanguage::TranscriptionMode mode,
                                                           VurizLanguage::TransliterationScript script,
                                                           VurizLanguage language) {
    const ImageResource* resource = transcriptionModeButtonResource(mode, script, language);
    if (!resource) return std::nullopt;
    return resource->uiImage();
}

std::optional<std::string> localeIdentifierIfSupported(std::optional<VurizLanguage> language) {
    // The system check applies to every language: below version 17 the result is empty even when a
    // language is given.
    if (!language || !Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(17, 0, 0)) return std::nullopt;
    return std::string(language->localeIdentifier());
}

}  // namespace VurizUI
