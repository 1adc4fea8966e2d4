// Text: a leaf view showing a string, verbatim or from a localization key.
//
// Keys are resolved when the view is evaluated, by the resolver in the environment
// (`LocalizationResolverKey`); without one the key itself is shown. Font, colour, line limit,
// minimum scale factor, tracking and alignment come from the environment (`.font(...)` and so on).
//   Text("Streak").font(Font::headline()).lineLimit(1)
//   Text(LocalizedStringKey{"widget.streak.title"})
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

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
};

}  // namespace DeclarativeUI
