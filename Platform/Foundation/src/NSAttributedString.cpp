/*
 * Holds text as UTF-16 units next to a list of pieces, each a length with its attributes.
 * Positions are not stored but summed up from the lengths, so the pieces must be non-empty and add
 * up to the number of units. Edits check the range first, then call splitAt at both ends so that
 * whole pieces can be erased or changed. Indexes and ranges count UTF-16 units, not bytes or
 * characters.
 */
#include "Foundation/NSAttributedString.h"

#include "Foundation/FatalError.h"
#include "Foundation/Unicode.h"

namespace Foundation {

NSAttributedString::NSAttributedString(std::string_view string, NSAttributes attributes)
    : units_(Unicode::utf16(string)) {
    // Empty text gets no piece, which keeps zero-length pieces out of the list.
    if (!units_.empty()) pieces_.push_back({units_.size(), std::move(attributes)});
}

std::string NSAttributedString::string() const { return Unicode::utf8(units_); }

// The returned reference points into the piece list, so an edit can invalidate it. The effective
// range is that of one piece; a neighbour with equal attributes is not merged in.
const NSAttributes& NSAttributedString::attributes(std::size_t index, NSRange* effectiveRange) const {
    if (index >= units_.size()) fatalError("NSAttributedString index out of bounds");
    std::size_t start = 0;
    for (const auto& piece : pieces_) {
        if (index < start + piece.length) {
            if (effectiveRange != nullptr) *effectiveRange = NSRange{start, piece.length};
            return piece.attributes;
        }
        start += piece.length;
    }
    fatalError("NSAttributedString runs do not cover the text");
}

std::vector<NSAttributedString::Run> NSAttributedString::runs() const {
    std::vector<Run> result;
    std::size_t start = 0;
    for (const auto& piece : pieces_) {
        result.push_back({NSRange{start, piece.length}, piece.attributes});
        start += piece.length;
    }
    return result;
}

// Returns the number of the piece that starts at `index`, cutting one in two if needed. With
// lengths 5 and 4, splitAt(7) leaves 5, 2, 2 and returns 2. An index at the end of the text
// returns pieces_.size().
std::size_t NSAttributedString::splitAt(std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        if (index == start) return i;
        if (index < start + pieces_[i].length) {
            Piece tail{start + pieces_[i].length - index, pieces_[i].attributes};
            pieces_[i].length = index - start;
            pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
        start += pieces_[i].length;
    }
    return pieces_.size();
}

void NSAttributedString::checkRange(NSRange range) const {
    // Subtracting avoids the overflow that location + length could have; the first test keeps the
    // subtraction from wrapping.
    if (range.location > units_.size() || range.length > units_.size() - range.location) {
        fatalError("NSAttributedString range out of bounds");
    }
}

void NSMutableAttributedString::replaceCharacters(NSRange range, const NSAttributedString& replacement) {
    checkRange(range);
    const std::size_t first = splitAt(range.location);
    // Must follow the split at the start: a cut here falls behind `first` and leaves it valid,
    // while the reverse order could shift `last`.
    const std::size_t last = splitAt(range.upperBound());
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                  pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    std::vector<Piece> inserted;
    for (auto& run : replacement.runs()) inserted.push_back({run.range.length, std::move(run.attributes)});
    // Inserted text keeps its own attributes and takes none from its surroundings. An empty range
    // makes this a pure insertion.
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(first), inserted.begin(), inserted.end());
    units_.replace(range.location, range.length, replacement.utf16());
}

void NSMutableAttributedString::addAttribute(std::string name, std::any value, NSRange range) {
    checkRange(range);
    // Returns before splitting, so an empty range does not cut a piece needlessly.
    if (range.length == 0) return;
    const std::size_t first = splitAt(range.location);
    const std::size_t last = splitAt(range.upperBound());
    for (std::size_t i = first; i < last; ++i) pieces_[i].attributes.insert_or_assign(name, value);
}

}  // namespace Foundation
