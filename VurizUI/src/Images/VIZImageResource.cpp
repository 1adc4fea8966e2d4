/*
 * Holds an image source, as a ready image or a URL, and pairs two of them for light and dark
 * appearance. The factories return nothing when they lack the input for a valid value, so a pair
 * has both variants and resolving it needs no fallback. Hashing folds each part into a running
 * seed.
 */
#include "VurizUI/Images/VIZImageResource.h"

#include <functional>

namespace VurizUI {
namespace {

// The result depends on the order of calls, so equal values must feed their parts in the same
// sequence.
void feed(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

}  // namespace

std::optional<VIZImageResource> VIZImageResource::withImage(std::optional<UIKit::UIImage> image) {
    if (!image) return std::nullopt;
    return VIZImageResource(std::move(*image));
}

std::optional<VIZImageResource> VIZImageResource::withURL(std::optional<Foundation::URL> url) {
    if (!url) return std::nullopt;
    return VIZImageResource(std::move(*url));
}

void VIZImageResource::hashInto(std::size_t& seed) const {
    // The presence flags keep an image alone and a URL alone apart even if their own hashes are
    // equal: one feeds 1, hash, 0 and the other 0, 1, hash.
    feed(seed, image_ ? 1 : 0);
    if (image_) feed(seed, std::hash<UIKit::UIImage>{}(*image_));
    feed(seed, url_ ? 1 : 0);
    if (url_) feed(seed, std::hash<Foundation::URL>{}(*url_));
}

std::optional<DynamicImageResource> DynamicImageResource::make(std::optional<VIZImageResource> light,
                                                               std::optional<VIZImageResource> dark) {
    if (light && dark) return DynamicImageResource(std::move(*light), std::move(*dark));
    // A single variant serves both appearances, so it is copied rather than moved.
    if (light) return DynamicImageResource(*light, *light);
    if (dark) return DynamicImageResource(*dark, *dark);
    return std::nullopt;
}

// Stricter than make: if either string fails to parse there is no resource, and the valid one is
// not used for both.
std::optional<DynamicImageResource> DynamicImageResource::fromURLStrings(std::string_view lightURLString,
                                                                         std::string_view darkURLString) {
    auto light = Foundation::URL::fromString(lightURLString);
    if (!light) return std::nullopt;
    auto dark = Foundation::URL::fromString(darkURLString);
    if (!dark) return std::nullopt;
    return DynamicImageResource(VIZImageResource(std::move(*light)), VIZImageResource(std::move(*dark)));
}

const VIZImageResource& DynamicImageResource::resolved(DeclarativeUI::ColorScheme scheme) const {
    return scheme == DeclarativeUI::ColorScheme::dark ? dark_ : light_;
}

const VIZImageResource& DynamicImageResource::resolved(const UIKit::UITraitCollection& traits) const {
    // Any style other than dark, including an unspecified one, gets the light variant.
    return traits.userInterfaceStyle == UIKit::UIUserInterfaceStyle::dark ? dark_ : light_;
}

// Light goes in before dark, so a pair and its swapped counterpart feed different sequences.
void DynamicImageResource::hashInto(std::size_t& seed) const {
    light_.hashInto(seed);
    dark_.hashInto(seed);
}

}  // namespace VurizUI
