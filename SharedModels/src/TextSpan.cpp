/*
 * Reads span styles leniently and turns a span's start and length into checked offsets, then into
 * the bytes of the whole characters they cover.
 */
#include "SharedModels/TextSpan.hpp"

#include <algorithm>

#include "text/CheckedOffsets.hpp"

namespace SharedModels {

// Text that matches no style becomes unknown, so a newer style does not fail the model.
TextSpan::Style decode(Foundation::DecodeTag<TextSpan::Style>, const Foundation::Decoder& decoder) {
    return Foundation::fromRawValue<TextSpan::Style>(decoder.decodeString()).value_or(TextSpan::Style::unknown);
}

// A negative length counts as 0 and gives an empty range at start. A negative start is let through
// here and refused in characterRange.
std::optional<HalfOpenRange> TextSpan::offsetRange() const {
    const auto end = detail::checkedAdd(start, std::max<std::int64_t>(length, 0));
    if (!end) return std::nullopt;
    return HalfOpenRange{start, *end};
}

std::optional<Foundation::Unicode::ByteRange> TextSpan::characterRange(std::string_view text) const {
    const auto range = offsetRange();
    if (!range || range->lowerBound < 0) return std::nullopt;
    // boundaries[i] is where character i starts; the last entry is the end of the text.
    const auto boundaries = Foundation::Unicode::graphemeBoundaries(text);
    // An end equal to the character count is allowed, and anything beyond gives none instead of
    // being cut. "abc" has boundaries 0, 1, 2, 3, so start 1 and length 2 give bytes 1 to 3, while
    // length 3 is refused.
    if (static_cast<std::uint64_t>(range->upperBound) >= boundaries.size()) return std::nullopt;
    const std::size_t begin = boundaries[static_cast<std::size_t>(range->lowerBound)];
    const std::size_t end = boundaries[static_cast<std::size_t>(range->upperBound)];
    return Foundation::Unicode::ByteRange{begin, end};
}

}  // namespace SharedModels
