// NSAttributedString / NSMutableAttributedString: text with attributes over UTF-16 ranges.
//
// Lengths, indexes and ranges count UTF-16 code units, as on the original platform. Attribute
// values are type-erased (`std::any`): a font attribute holds a `UIKit::UIFont`, a link a string,
// and so on; read them back with `attribute<T>(name, index)`. Runs are kept as edits make them
// (neighbouring runs with equal attributes are not merged). A range outside the text is a broken
// caller contract and stops the process. Plain values; not synchronised.
//
//   NSMutableAttributedString text("Hello world");
//   text.addAttribute(std::string(NSAttributedStringKey::font), boldFont, {6, 5});
#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/NSRange.h"

namespace Foundation {

// Names of the attributes the system uses.
namespace NSAttributedStringKey {
inline constexpr std::string_view font = "NSFont";
inline constexpr std::string_view foregroundColor = "NSColor";
inline constexpr std::string_view backgroundColor = "NSBackgroundColor";
inline constexpr std::string_view link = "NSLink";
inline constexpr std::string_view strikethroughStyle = "NSStrikethrough";
inline constexpr std::string_view strikethroughColor = "NSStrikethroughColor";
inline constexpr std::string_view paragraphStyle = "NSParagraphStyle";
inline constexpr std::string_view underlineStyle = "NSUnderline";
inline constexpr std::string_view underlineColor = "NSUnderlineColor";
inline constexpr std::string_view attachment = "NSAttachment";
}  // namespace NSAttributedStringKey

// Attributes by name.
using NSAttributes = std::map<std::string, std::any, std::less<>>;

class NSAttributedString {
public:
    // One stretch of text whose units share the same attributes.
    struct Run {
        NSRange range;
        NSAttributes attributes;
    };

    NSAttributedString() = default;
    // Makes `string` with `attributes` over all of it.
    explicit NSAttributedString(std::string_view string, NSAttributes attributes = {});

    // Returns the text as UTF-8.
    std::string string() const;
    // Returns the number of UTF-16 units.
    std::size_t length() const { return units_.size(); }
    // Returns the text as UTF-16 units.
    std::u16string_view utf16() const { return units_; }

    // Returns the attributes at `index` (< length) and, when asked, the range of its run.
    const NSAttributes& attributes(std::size_t index, NSRange* effectiveRange = nullptr) const;
    // Returns the value of attribute `name` at `index` when it is there and holds a T; else null.
    template <typename T>
    const T* attribute(std::string_view name, std::size_t index) const {
        const auto& all = attributes(index);
        const auto it = all.find(name);
        return it == all.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    // Returns the runs in order; together they cover the whole text.
    std::vector<Run> runs() const;

protected:
    struct Piece {
        std::size_t length;
        NSAttributes attributes;
    };

    // Splits the runs so that one starts at `index`; returns the number of that run.
    std::size_t splitAt(std::size_t index);
    // Stops the process unless `range` lies inside the text.
    void checkRange(NSRange range) const;

    std::u16string units_;
    std::vector<Piece> pieces_;
};

class NSMutableAttributedString : public NSAttributedString {
public:
    using NSAttributedString::NSAttributedString;
    NSMutableAttributedString(const NSAttributedString& other) : NSAttributedString(other) {}  // NOLINT

    // Replaces the units of `range` by `replacement` with its attributes.
    void replaceCharacters(NSRange range, const NSAttributedString& replacement);
    // Sets attribute `name` to `value` over `range`, keeping the other attributes.
    void addAttribute(std::string name, std::any value, NSRange range);
};

}  // namespace Foundation
