// Fuzzes the segmented target (tagged union, words, text spans) and what screens compute from it:
// display texts, annotations, bodies, span ranges and the romanizing search.
#include <limits>
#include <string>

#include "FuzzSupport.hpp"
#include "Foundation/Unicode.h"
#include "SharedModels/SegmentedTarget.hpp"
#include "SharedModels/SegmentedWordTransliteration.hpp"

// Decodes a target, then rebuilds its text word by word in both transcription modes, calling the
// words' accessors on the way. The finished text bounds the target's spans, and a romanized copy
// goes to the search. Most results are dropped because the calls need only return without crashing
// or throwing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using SharedModels::TranscriptionMode;
    const auto target = VurizFuzz::decodeAndRoundTrip<SharedModels::SegmentedTarget>(data, size);
    if (!target) return 0;
    const auto words = target->words();
    for (const TranscriptionMode mode : {TranscriptionMode::orthographic, TranscriptionMode::romanized}) {
        std::string text;
        std::string transliterated;
        for (const auto& word : words) {
            // This is where the word starts, in UTF-16 units, so it must be taken before the word
            // is appended to `text` below.
            const auto offset = static_cast<std::int64_t>(Foundation::Unicode::utf16Length(text));
            (void)word.accessory(offset, mode);
            (void)word.accessory(std::numeric_limits<std::int64_t>::max() - 1, mode);
            const auto body = word.body(mode);
            (void)body.fullText();
            text += word.displayText(mode);
            // Romanized whatever `mode` is, so both passes search the same string.
            transliterated += word.displayText(TranscriptionMode::romanized);
        }
        if (const auto& spans = target->spans()) {
            for (const auto& span : *spans) {
                // An end equal to the size is allowed, and a span without a range in this mode's
                // text is skipped.
                if (const auto range = span.characterRange(text); range && range->end > text.size()) {
                    VurizFuzz::fail("a character range leaves the text", text);
                }
                (void)span.offsetRange();
            }
        }
        (void)SharedModels::SegmentedWordTransliteration::romanize(transliterated, std::optional(words));
    }
    (void)target->hasTransliteratedWords();
    return 0;
}
