// EnvironmentValues: the values that flow down the view tree (colour scheme, widget family and
// rendering mode, font, foreground style, layout direction, ...), plus custom keys.
//
// A modifier such as `.font(...)` or `.environment(...)` changes the values for its subtree; the
// innermost setting wins. Bodies read the values through `Context::environment()`. Custom keys are
// types with a `Value` type and a static `defaultValue()`:
//   struct TintKey { using Value = int; static Value defaultValue() { return 0; } };
//   view.environment<TintKey>(3);   ctx.environment().get<TintKey>() == 3
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/Geometry.h"

namespace DeclarativeUI {

enum class TextAlignment {
    leading,
    center,
    trailing,
};

enum class ColorScheme {
    light,
    dark,
};

// The kinds of widget a view is shown in.
enum class WidgetFamily {
    systemSmall,
    systemMedium,
    systemLarge,
    systemExtraLarge,
    accessoryCircular,
    accessoryRectangular,
    accessoryInline,
};

// How a widget is drawn.
enum class WidgetRenderingMode {
    fullColor,  // colours as given
    accented,   // accentable content in the accent colour, the rest desaturated
    vibrant,    // desaturated, drawn over a vibrant background
};

// Why a subtree is drawn as a placeholder (bit set).
struct RedactionReasons {
    unsigned bits = 0;
    static constexpr RedactionReasons placeholder() { return {1}; }
    static constexpr RedactionReasons privacy() { return {2}; }
    static constexpr RedactionReasons invalidated() { return {4}; }
    constexpr bool isEmpty() const { return bits == 0; }
    constexpr bool contains(RedactionReasons r) const { return (bits & r.bits) == r.bits && r.bits != 0; }
    constexpr RedactionReasons operator|(RedactionReasons r) const { return {bits | r.bits}; }
    friend constexpr bool operator==(const RedactionReasons&, const RedactionReasons&) = default;
};

// Dynamic type sizes, smallest to largest.
enum class DynamicTypeSize {
    xSmall,
    small,
    medium,
    large,
    xLarge,
    xxLarge,
    xxxLarge,
    accessibility1,
    accessibility2,
    accessibility3,
    accessibility4,
    accessibility5,
};

// Returns whether a size is one of the accessibility sizes.
constexpr bool isAccessibilitySize(DynamicTypeSize size) { return size >= DynamicTypeSize::accessibility1; }
// Returns how much text of a style grows at a dynamic type size: the style's point size there over
// its size at `large` (the platform's table; each style grows at its own pace).
double dynamicTypeScale(DynamicTypeSize size, Font::TextStyle relativeTo = Font::TextStyle::body);

// The weight the user asks text to have ("bold text" in the accessibility settings).
enum class LegibilityWeight {
    regular,
    bold,  // text is drawn one weight heavier
};

enum class UserInterfaceSizeClass {
    compact,
    regular,
};

// Dismisses the presentation (sheet, cover, popover) or the pushed navigation level the view is in;
// does nothing outside one. Views read it as `ctx.environment().dismiss` and call it.
class DismissAction {
public:
    DismissAction() = default;
    explicit DismissAction(std::function<void()> action) : action_(std::move(action)) {}
    void operator()() const {
        if (action_) action_();
    }
    // Returns whether the view is inside something it can dismiss.
    bool isPresented() const { return static_cast<bool>(action_); }

private:
    std::function<void()> action_;
};

class EnvironmentValues {
public:
    ColorScheme colorScheme = ColorScheme::light;
    WidgetFamily widgetFamily = WidgetFamily::systemSmall;
    WidgetRenderingMode widgetRenderingMode = WidgetRenderingMode::fullColor;
    RedactionReasons redactionReasons;
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> tint;
    LayoutDirection layoutDirection = LayoutDirection::leftToRight;
    bool accessibilityReduceMotion = false;
    DynamicTypeSize dynamicTypeSize = DynamicTypeSize::large;
    std::optional<LegibilityWeight> legibilityWeight;
    bool isEnabled = true;
    double displayScale = 1;
    std::optional<UserInterfaceSizeClass> horizontalSizeClass;
    std::optional<UserInterfaceSizeClass> verticalSizeClass;
    DismissAction dismiss;

    // Text attributes that flow down like the font.
    std::optional<int> lineLimit;
    double minimumScaleFactor = 1;
    TextAlignment multilineTextAlignment = TextAlignment::leading;
    double tracking = 0;
    bool monospacedDigit = false;
    std::optional<Font::Weight> fontWeight;
    // The language texts are written in (BCP 47: "ja-JP"), which picks their glyphs' forms where
    // languages share characters; empty: the interface language (InterfaceLanguage.h).
    std::string typesettingLanguage;

    // Returns the value of a custom key, or its default when unset.
    template <class Key>
    typename Key::Value get() const {
        if (const std::any* v = find(std::type_index(typeid(Key)))) { return std::any_cast<typename Key::Value>(*v); }
        return Key::defaultValue();
    }
    // Sets the value of a custom key.
    template <class Key>
    void set(typename Key::Value value) {
        put(std::type_index(typeid(Key)), std::any(std::move(value)));
    }

    // Returns the environment object of type T, or null when none was provided.
    template <class T>
    std::shared_ptr<T> object() const {
        if (const std::any* v = find(std::type_index(typeid(std::shared_ptr<T>)))) {
            return std::any_cast<std::shared_ptr<T>>(*v);
        }
        return nullptr;
    }
    template <class T>
    void setObject(std::shared_ptr<T> object) {
        put(std::type_index(typeid(std::shared_ptr<T>)), std::any(std::move(object)));
    }

private:
    const std::any* find(std::type_index key) const;
    void put(std::type_index key, std::any value);
    // Custom keys: copied on write, so copies of the environment share them cheaply.
    std::shared_ptr<const std::vector<std::pair<std::type_index, std::any>>> custom_;
};

}  // namespace DeclarativeUI
