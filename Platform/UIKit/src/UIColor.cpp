/*
 * Represents a colour as a shared, immutable object holding either fixed components or a provider
 * that picks a colour from traits. Reading components first resolves the provider, against the
 * current traits unless others are given. Fixed colours compare and hash by their components,
 * dynamic ones by identity, and the two operations must stay in step.
 */
#include "UIKit/UIColor.h"

#include <cstdio>
#include <functional>
#include <ostream>
#include <utility>

#include "Foundation/Bundle.h"
#include "assets/AssetCatalog.h"

namespace UIKit {
namespace detail {

// A non-empty provider is what marks a colour as dynamic; rgba then keeps its default and is not
// the colour's value.
struct ColorObject {
    UIColor::RGBA rgba;
    UIColor::Provider provider;  // set only for dynamic colours
};

}  // namespace detail

namespace {

UIColor fromBytes(int red, int green, int blue, double alpha) {
    return UIColor(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

// Any style other than dark, including an unspecified one, gets the light colour.
UIColor lightDark(UIColor light, UIColor dark) {
    return UIColor::dynamic([light = std::move(light), dark = std::move(dark)](const UITraitCollection& traits) {
        return traits.userInterfaceStyle == UIUserInterfaceStyle::dark ? dark : light;
    });
}

}  // namespace

UIColor::UIColor() : UIColor(0, 0, 0, 0) {}

UIColor::UIColor(double red, double green, double blue, double alpha)
    : object_(std::make_shared<const detail::ColorObject>(detail::ColorObject{{red, green, blue, alpha}, {}})) {}

UIColor UIColor::withWhite(double white, double alpha) { return UIColor(white, white, white, alpha); }

UIColor UIColor::dynamic(Provider provider) {
    return UIColor(std::make_shared<const detail::ColorObject>(detail::ColorObject{{}, std::move(provider)}));
}

// The static keeps one object for the whole process, so repeated calls return the same identity.
UIColor UIColor::white() {
    static const UIColor color(1, 1, 1, 1);
    return color;
}

UIColor UIColor::black() {
    static const UIColor color(0, 0, 0, 1);
    return color;
}

UIColor UIColor::clear() {
    static const UIColor color(0, 0, 0, 0);
    return color;
}

UIColor UIColor::systemGray() {
    // Both styles use the same components, yet the colour is still dynamic and so compares by
    // identity.
    static const UIColor color = lightDark(fromBytes(0x8E, 0x8E, 0x93, 1), fromBytes(0x8E, 0x8E, 0x93, 1));
    return color;
}

UIColor UIColor::label() {
    static const UIColor color = lightDark(black(), white());
    return color;
}

UIColor UIColor::secondaryLabel() {
    static const UIColor color = lightDark(fromBytes(0x3C, 0x3C, 0x43, 0.6), fromBytes(0xEB, 0xEB, 0xF5, 0.6));
    return color;
}

UIColor UIColor::placeholderText() {
    static const UIColor color = lightDark(fromBytes(0x3C, 0x3C, 0x43, 0.3), fromBytes(0xEB, 0xEB, 0xF5, 0.3));
    return color;
}

UIColor UIColor::systemBackground() {
    static const UIColor color = lightDark(white(), black());
    return color;
}

// Returns nullopt when the catalog lacks the name. A colour with a dark variant stays dynamic
// unless traits are passed, which fix it at once.
std::optional<UIColor> UIColor::named(std::string_view name, const std::filesystem::path& bundlePath,
                                      const UITraitCollection* traits) {
    const std::optional<assets::ColorAsset> asset = assets::AssetCatalog::forBundle(bundlePath).color(name);
    if (!asset) return std::nullopt;
    const auto make = [](const UIColor::RGBA& c) { return UIColor(c.red, c.green, c.blue, c.alpha); };
    UIColor color = asset->dark ? lightDark(make(asset->any), make(*asset->dark)) : make(asset->any);
    if (traits) return color.resolvedColor(*traits);
    return color;
}

bool UIColor::isDynamic() const { return static_cast<bool>(object_->provider); }

UIColor UIColor::resolvedColor(const UITraitCollection& traits) const {
    UIColor color = *this;
    // A provider that answers with a dynamic colour is resolved again (nested adaptive colours).
    // The depth bound stops a provider that keeps answering with itself.
    for (int depth = 0; color.isDynamic() && depth < 64; ++depth) color = color.object_->provider(traits);
    // Still dynamic after 64 rounds, so it falls back to clear. The result is therefore always a
    // fixed colour, which rgba and withAlphaComponent depend on.
    if (color.isDynamic()) return clear();
    return color;
}

// Null pointers are skipped, so a caller can ask for just some components. Dynamic colours are
// read under the current traits.
bool UIColor::getRed(double* red, double* green, double* blue, double* alpha) const {
    const RGBA c = rgba();
    if (red) *red = c.red;
    if (green) *green = c.green;
    if (blue) *blue = c.blue;
    if (alpha) *alpha = c.alpha;
    return true;
}

UIColor::RGBA UIColor::rgba() const { return rgba(UITraitCollection::current()); }

UIColor::RGBA UIColor::rgba(const UITraitCollection& traits) const { return resolvedColor(traits).object_->rgba; }

// Replaces the alpha rather than multiplying it: 0.6 with 0.5 becomes 0.5. A dynamic colour is
// wrapped in a new provider so it keeps adapting; the inner call sees a resolved colour and takes
// the fixed branch.
UIColor UIColor::withAlphaComponent(double alpha) const {
    if (!isDynamic()) {
        const RGBA& c = object_->rgba;
        return UIColor(c.red, c.green, c.blue, alpha);
    }
    return dynamic([base = *this, alpha](const UITraitCollection& traits) {
        return base.resolvedColor(traits).withAlphaComponent(alpha);
    });
}

std::string UIColor::debugDescription() const {
    char buffer[96];
    if (isDynamic()) {
        std::snprintf(buffer, sizeof buffer, "UIColor(dynamic %p)", objectIdentifier());
    } else {
        const RGBA& c = object_->rgba;
        std::snprintf(buffer, sizeof buffer, "UIColor(%g %g %g %g)", c.red, c.green, c.blue, c.alpha);
    }
    return buffer;
}

// Identity is tested first so that a dynamic colour equals itself. Otherwise a dynamic colour
// equals nothing, even a fixed colour it would resolve to.
bool operator==(const UIColor& l, const UIColor& r) {
    if (l.isIdentical(r)) return true;
    if (l.isDynamic() || r.isDynamic()) return false;
    return l.object_->rgba == r.object_->rgba;
}

std::ostream& operator<<(std::ostream& os, const UIColor& color) { return os << color.debugDescription(); }

std::optional<UIColor> UIColor::named(std::string_view name, const Foundation::Bundle& bundle,
                                      const UITraitCollection* traits) {
    const std::optional<std::string> folder = bundle.resourcePath();
    // A bundle without a resource path gives the same answer as a missing colour.
    if (!folder) return std::nullopt;
    return named(name, std::filesystem::path(*folder), traits);
}

}  // namespace UIKit

std::size_t std::hash<UIKit::UIColor>::operator()(const UIKit::UIColor& color) const noexcept {
    // Follows operator==, which tells dynamic colours apart by identity; hashing resolved
    // components would change with the traits.
    if (color.isDynamic()) return std::hash<const void*>{}(color.objectIdentifier());
    const UIKit::UIColor::RGBA c = color.rgba();
    std::size_t h = 0;
    // 0.0 and -0.0 compare equal, so both are hashed as 0.0. Multiplying before the xor makes the
    // order of components matter.
    for (double v : {c.red, c.green, c.blue, c.alpha}) { h = h * 1000003u ^ std::hash<double>{}(v == 0 ? 0.0 : v); }
    return h;
}
