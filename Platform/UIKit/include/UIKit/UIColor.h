// UIColor: a shared, immutable colour object — fixed (extended sRGB components and alpha) or
// dynamic (a provider that picks a colour for a trait collection).
//
// `UIColor` is a cheap handle to the object: copies share it, and `isIdentical` tells whether two
// handles hold the same object (the platform's identity). `==` compares as the platform does: fixed
// colours by components, dynamic colours by identity. Components are never clamped (values below 0
// or above 1 are extended-range colours). Shared system colours (`white()`, `label()`, ...) are one
// object each for the life of the process. Handles are safe to copy and resolve on any thread.
//   UIColor c = UIColor::dynamic([=](const UITraitCollection& t) { return t.userInterfaceStyle ==
//       UIUserInterfaceStyle::dark ? darkColor : lightColor; });
//   double r, g, b, a; c.resolvedColor(darkTraits).getRed(&r, &g, &b, &a);
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "UIKit/UITraitCollection.h"

namespace Foundation {
class Bundle;
}

namespace UIKit {

namespace detail {
struct ColorObject;
}

class UIColor {
public:
    // Picks the colour for a trait collection. It may return another dynamic colour; resolution
    // continues until a fixed colour comes out.
    using Provider = std::function<UIColor(const UITraitCollection&)>;

    // Red, green, blue and alpha in the extended sRGB space.
    struct RGBA {
        double red = 0;
        double green = 0;
        double blue = 0;
        double alpha = 0;
        friend bool operator==(const RGBA&, const RGBA&) = default;
    };

    // Makes a new fixed colour; transparent black.
    UIColor();
    // Makes a new fixed colour from extended sRGB components (not clamped).
    UIColor(double red, double green, double blue, double alpha);
    // Makes a new fixed grey colour: red = green = blue = white.
    static UIColor withWhite(double white, double alpha);
    // Makes a new dynamic colour over `provider`; the provider is kept for the colour's lifetime.
    static UIColor dynamic(Provider provider);

    // Shared fixed colours (one object each).
    static UIColor white();  // (1, 1, 1, 1)
    static UIColor black();  // (0, 0, 0, 1)
    static UIColor clear();  // (0, 0, 0, 0)
    // Shared dynamic system colours (one object each), with the platform's light and dark values.
    static UIColor systemGray();        // 8E8E93 in both appearances
    static UIColor label();             // black / white
    static UIColor secondaryLabel();    // 3C3C43 at 0.6 / EBEBF5 at 0.6
    static UIColor placeholderText();   // 3C3C43 at 0.3 / EBEBF5 at 0.3
    static UIColor systemBackground();  // white / black

    // Returns the colour of the asset `name` in the asset catalogue of the resource bundle at
    // `bundlePath` (its `Assets` folder), or nothing when there is no such colour asset. An asset
    // with a dark variant gives a dynamic colour (dark for the dark style, the universal value
    // otherwise); one without gives a fixed colour. With `traits` the colour is returned resolved.
    static std::optional<UIColor> named(std::string_view name, const std::filesystem::path& bundlePath,
                                        const UITraitCollection* traits = nullptr);
    // As above, in `bundle`'s resource folder.
    static std::optional<UIColor> named(std::string_view name, const Foundation::Bundle& bundle,
                                        const UITraitCollection* traits = nullptr);

    // Returns whether this is a dynamic colour.
    bool isDynamic() const;
    // Returns the fixed colour for `traits`: this colour itself when fixed (the same object);
    // otherwise the provider's answer, resolved again until fixed.
    UIColor resolvedColor(const UITraitCollection& traits) const;
    // Stores the components in the four out-parameters and returns true. A dynamic colour is
    // resolved against the calling thread's current trait collection first.
    bool getRed(double* red, double* green, double* blue, double* alpha) const;
    // Returns the components (resolved as `getRed` does).
    RGBA rgba() const;
    // Returns the components resolved for `traits`.
    RGBA rgba(const UITraitCollection& traits) const;
    // Returns a new colour with the alpha replaced. A dynamic colour stays dynamic: the result
    // resolves this colour, then replaces the alpha of what it resolved to.
    UIColor withAlphaComponent(double alpha) const;
    // Makes this colour (resolved as `getRed` does) the fill colour of the current drawing context;
    // nothing happens without one.
    void setFill() const;

    // Returns whether both handles hold the same object.
    bool isIdentical(const UIColor& other) const { return object_ == other.object_; }
    // Returns an address that identifies the object (for hashing and diagnostics).
    const void* objectIdentifier() const { return object_.get(); }
    // Returns a debug text: "UIColor(r g b a)" with the components, or "UIColor(dynamic 0x…)".
    std::string debugDescription() const;

    // Fixed colours are equal when all four components are; dynamic colours only to themselves.
    friend bool operator==(const UIColor& l, const UIColor& r);

private:
    explicit UIColor(std::shared_ptr<const detail::ColorObject> object) : object_(std::move(object)) {}
    std::shared_ptr<const detail::ColorObject> object_;
};

std::ostream& operator<<(std::ostream& os, const UIColor& color);

}  // namespace UIKit

template <>
struct std::hash<UIKit::UIColor> {
    // Consistent with ==: components for fixed colours, identity for dynamic ones.
    std::size_t operator()(const UIKit::UIColor& color) const noexcept;
};
