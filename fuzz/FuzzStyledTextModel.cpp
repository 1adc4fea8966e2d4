// Fuzzes the styled text: failable tagged spans, nested gloss labels and UTF-16 range mapping.
// The model is decoded only, so there is no round trip.
#include "FuzzSupport.hpp"
#include "Foundation/Unicode.h"
#include "SharedModels/StyledTextModel.hpp"

namespace {

void visit(const std::string& text, const std::vector<SharedModels::StyledTextModel::Span>& spans) {
    const auto count = static_cast<std::int64_t>(Foundation::Unicode::utf16Length(text));
    for (const auto& span : spans) {
        if (const auto range = span.range().utf16Range(text)) {
            if (range->lowerBound < 0 || range->upperBound > count || range->lowerBound >= range->upperBound) {
                VurizFuzz::fail("a UTF-16 range leaves the text", text);
            }
        }
        if (const auto* gloss = span.asGloss()) visit(gloss->gloss.text, gloss->gloss.validSpans());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto model =
            Foundation::JSONDecoder().decode<SharedModels::StyledTextModel>(std::span<const std::uint8_t>(data, size));
        visit(model.text, model.validSpans());
        if (!(model == model)) VurizFuzz::fail("a styled text differs from itself", model.text);
    } catch (const Foundation::DecodingError&) {}
    return 0;
}
