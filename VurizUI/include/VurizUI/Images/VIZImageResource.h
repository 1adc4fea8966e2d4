// VIZImageResource and DynamicImageResource: what an image view shows.
//
// A resource holds an optional ready image and an optional file or remote URL; when the image is
// present it is shown and the URL is not loaded. A dynamic resource pairs a light and a dark
// resource; the dark side is shown under the dark appearance, the light side under every other.
// Both are immutable values with equality (images compare by identity, URLs by their text) and
// hashing. Safe to copy and read on any thread.
//   auto pair = DynamicImageResource::fromURLStrings("https://a/light.png", "https://a/dark.png");
//   const VIZImageResource& shown = pair->resolved(DeclarativeUI::ColorScheme::dark);
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "DeclarativeUI/Environment.h"
#include "Foundation/URL.h"
#include "UIKit/UIImage.h"
#include "UIKit/UITraitCollection.h"

namespace VurizUI {

class VIZImageResource {
public:
    // A resource holding either, both or neither.
    VIZImageResource(std::optional<UIKit::UIImage> image, std::optional<Foundation::URL> url)
        : image_(std::move(image)), url_(std::move(url)) {}
    // A resource holding a ready image.
    explicit VIZImageResource(UIKit::UIImage image) : image_(std::move(image)) {}
    // A resource holding a URL.
    explicit VIZImageResource(Foundation::URL url) : url_(std::move(url)) {}
    // Returns none when `image` is absent, else the image resource.
    static std::optional<VIZImageResource> withImage(std::optional<UIKit::UIImage> image);
    // Returns none when `url` is absent, else the URL resource.
    static std::optional<VIZImageResource> withURL(std::optional<Foundation::URL> url);

    const std::optional<UIKit::UIImage>& image() const { return image_; }
    const std::optional<Foundation::URL>& url() const { return url_; }

    friend bool operator==(const VIZImageResource&, const VIZImageResource&) = default;
    // Feeds the presence and value of the image, then of the URL, into `seed`.
    void hashInto(std::size_t& seed) const;

private:
    std::optional<UIKit::UIImage> image_;
    std::optional<Foundation::URL> url_;
};

class DynamicImageResource {
public:
    DynamicImageResource(VIZImageResource light, VIZImageResource dark)
        : light_(std::move(light)), dark_(std::move(dark)) {}
    // Returns none when both are absent; a missing side is filled from the other.
    static std::optional<DynamicImageResource> make(std::optional<VIZImageResource> light,
                                                    std::optional<VIZImageResource> dark);
    // Parses both texts as URLs (`URL(string:)`); none when either does not parse.
    static std::optional<DynamicImageResource> fromURLStrings(std::string_view lightURLString,
                                                              std::string_view darkURLString);

    const VIZImageResource& light() const { return light_; }
    const VIZImageResource& dark() const { return dark_; }

    // Returns `dark` for the dark scheme, `light` otherwise.
    const VIZImageResource& resolved(DeclarativeUI::ColorScheme scheme) const;
    // Returns `dark` when the interface style is dark (2), `light` for every other value.
    const VIZImageResource& resolved(const UIKit::UITraitCollection& traits) const;

    friend bool operator==(const DynamicImageResource&, const DynamicImageResource&) = default;
    // Feeds `light`, then `dark`, into `seed`.
    void hashInto(std::size_t& seed) const;

private:
    VIZImageResource light_;
    VIZImageResource dark_;
};

}  // namespace VurizUI

template <>
struct std::hash<VurizUI::VIZImageResource> {
    std::size_t operator()(const VurizUI::VIZImageResource& r) const noexcept {
        std::size_t seed = 0;
        r.hashInto(seed);
        return seed;
    }
};

template <>
struct std::hash<VurizUI::DynamicImageResource> {
    std::size_t operator()(const VurizUI::DynamicImageResource& r) const noexcept {
        std::size_t seed = 0;
        r.hashInto(seed);
        return seed;
    }
};
