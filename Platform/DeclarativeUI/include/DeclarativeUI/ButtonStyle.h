// ButtonStyle: how a button dresses its label, given whether it is being pressed.
//
// A style is any value type with `View makeBody(const ButtonStyleConfiguration&) const` (or with a
// second `Context&` argument to read the environment, such as `isEnabled`). `.buttonStyle(style)`
// applies it to every button inside; the body is evaluated like a component named after the style,
// so its state and environment work as in any body. A host press (`ViewHost::beginPress`) makes
// `isPressed` true until `ViewHost::endPress`.
//   struct Dimming { View makeBody(const ButtonStyleConfiguration& c) const {
//       return c.label.opacity(c.isPressed ? 0.6 : 1); } };
//   Button(action, Text("Go")).buttonStyle(Dimming{})
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

struct ButtonStyleConfiguration {
    // The button's label as its author wrote it.
    View label;
    // Whether a press on the button is in progress.
    bool isPressed = false;
};

// A type-erased button style (made by `.buttonStyle(value)`).
class ButtonStyle {
public:
    virtual ~ButtonStyle();
    // Returns the button's look for a configuration.
    virtual View makeBody(const ButtonStyleConfiguration& configuration, Context& context) const = 0;
    // Returns the unqualified name of the style's type ("PrimaryButtonStyle").
    virtual std::string_view typeName() const = 0;
    // Returns the C++ type of the style value.
    virtual const std::type_info& styleType() const = 0;

    // Returns the style value as S, or null when it is another style.
    template <class S>
    const S* as() const;
};

namespace detail {

template <class S>
class ButtonStyleBox final : public ButtonStyle {
public:
    explicit ButtonStyleBox(S s) : style(std::move(s)) {}
    View makeBody(const ButtonStyleConfiguration& c, Context& context) const override {
        if constexpr (requires { style.makeBody(c, context); }) {
            return View(style.makeBody(c, context));
        } else {
            return View(style.makeBody(c));
        }
    }
    std::string_view typeName() const override { return detail::typeName(typeid(S)); }
    const std::type_info& styleType() const override { return typeid(S); }
    S style;
};

View buttonStyleErased(const View& view, std::shared_ptr<const ButtonStyle> style);

}  // namespace detail

template <class S>
const S* ButtonStyle::as() const {
    auto* box = dynamic_cast<const detail::ButtonStyleBox<S>*>(this);
    return box ? &box->style : nullptr;
}

template <class S>
View View::buttonStyle(S style) const {
    if constexpr (std::is_convertible_v<S, std::shared_ptr<const ButtonStyle>>) {
        return detail::buttonStyleErased(*this, std::shared_ptr<const ButtonStyle>(std::move(style)));
    } else {
        return detail::buttonStyleErased(*this, std::make_shared<const detail::ButtonStyleBox<S>>(std::move(style)));
    }
}

// The label as is; dimmed while pressed.
struct PlainButtonStyle {
    View makeBody(const ButtonStyleConfiguration& configuration) const;
};

// The label in the tint colour on a light tinted rounded background; dimmed while pressed.
struct BorderedButtonStyle {
    View makeBody(const ButtonStyleConfiguration& configuration, Context& context) const;
};

// The label in white on the tint colour; dimmed while pressed.
struct BorderedProminentButtonStyle {
    View makeBody(const ButtonStyleConfiguration& configuration, Context& context) const;
};

// The environment key holding the button style in effect (null: the automatic style, the label as is).
struct ButtonStyleKey {
    using Value = std::shared_ptr<const ButtonStyle>;
    static Value defaultValue() { return nullptr; }
};

}  // namespace DeclarativeUI
