// Text: a leaf view showing a string, verbatim or from a localization key.
//
// Keys are resolved when the view is evaluated, by the resolver in the environment
// (`LocalizationResolverKey`); without one the key itself is shown. Font, colour, line limit,
// minimum scale factor, tracking and alignment come from the environment (`.font(...)` and so on).
// An attributed text keeps its runs' own fonts (a DeclarativeUI::Font under
// NSAttributedStringKey::font), colours (a DeclarativeUI::Color under
// NSAttributedStringKey::foregroundColor) and strikethroughs (a TextLineStyle under
// TextAttributeKey::strikethrough); runs without a font or colour take the environment's. A colour
// does not part the letters on either side of it: they stay kerned and joined. Lines break where
// the language allows (between words, between ideographs, at Thai word boundaries), and a word
// longer than a line breaks between its characters; styled runs keep their look across breaks.
//   Text("Streak").font(Font::headline()).lineLimit(1)
//   Text(LocalizedStringKey{"widget.streak.title"})
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "DeclarativeUI/View.h"
#include "UIKit/UIColor.h"

namespace Foundation {
class AttributedString;
}

namespace DeclarativeUI {

// Attribute names of attributed texts that Text reads beside NSAttributedStringKey::font.
namespace TextAttributeKey {
inline constexpr std::string_view strikethrough = "DeclarativeUI.Strikethrough";
}

// A line drawn through text: solid, in `color` or, without one, the text's colour. It runs through
// the middle of the lower-case letters of each line the run lies on, never over the white space
// that ends a line.
struct TextLineStyle {
    std::optional<UIKit::UIColor> color;
    friend bool operator==(const TextLineStyle&, const TextLineStyle&) = default;
};

struct LocalizedStringKey {
    std::string key;
    std::string table;  // empty: the default table
    friend bool operator==(const LocalizedStringKey&, const LocalizedStringKey&) = default;
};

// The environment key holding the function that turns a key into display text.
struct LocalizationResolverKey {
    using Value = std::shared_ptr<const std::function<std::string(const LocalizedStringKey&)>>;
    static Value defaultValue() { return nullptr; }
};

class Text : public View {
public:
    // Shows `verbatim` as is.
    explicit Text(std::string verbatim);
    explicit Text(const char* verbatim) : Text(std::string(verbatim)) {}
    // Shows the text the environment's resolver gives for `key`.
    explicit Text(LocalizedStringKey key);
    // Shows the characters of `text` with its runs' fonts, colours and strikethroughs.
    explicit Text(const Foundation::AttributedString& text);
};

}  // namespace DeclarativeUI
