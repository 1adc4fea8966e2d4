// Rendering: draws a host's laid-out view tree with cairo to PNG, SVG, PDF or pixels.
//
// Colours resolve in the host's colour scheme; the widget rendering mode applies (accented mode
// draws accentable content in the accent colour and the rest in the widget's primary accented
// colour, each keeping only its opacity, leaves widget container backgrounds out and draws images
// as their accented rendering mode says; vibrant desaturates everything). Text is drawn with pango
// in the renderer's own font configuration (Inter, then Noto, whatever else is installed). Blur, shadows,
// brightness and blend modes cairo lacks are drawn on offscreen images at device resolution (so an
// SVG or PDF embeds them as pictures). Throws `std::runtime_error` when a file cannot be written.
//
// UIKit view trees render through the same machinery: the tree is laid out, then its layers are
// drawn (backgrounds, borders, rounded and continuous corners, masks, shadows, opacity, transforms,
// gradient and shape layers) with the content of the views that draw their own (labels, text views
// and fields, image views, buttons, visual-effect materials, hosted declarative views), every
// colour resolved for the chosen appearance.
//   renderToFile(host, "out.png", ImageFormat::png, {.scale = 2});
//   renderToFile(*cardView, "card.png", ImageFormat::png, UIKitRenderOptions{.scale = 2});
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "DeclarativeUI/Color.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UITraitCollection.h"

namespace UIKit {
class UIView;
}

namespace DeclarativeUI {

class ViewHost;

enum class ImageFormat {
    png,
    svg,
    pdf,
};

struct RenderOptions {
    // Pixels (or device units) per point.
    double scale = 1;
    // Painted under everything; transparent when absent.
    std::optional<Color> background;
};

// Draws the host's views into a file of the given format, sized to the host's root view.
void renderToFile(const ViewHost& host, const std::filesystem::path& path, ImageFormat format,
                  const RenderOptions& options = {});
// Returns the drawing as premultiplied ARGB pixels (root size × scale, rounded up).
UIKit::UIImagePixels renderToPixels(const ViewHost& host, const RenderOptions& options = {});

struct UIKitRenderOptions {
    // Pixels (or device units) per point.
    double scale = 1;
    // The appearance colours resolve in (unspecified resolves like light).
    UIKit::UIUserInterfaceStyle appearance = UIKit::UIUserInterfaceStyle::light;
    // Painted under everything; transparent when absent.
    std::optional<UIKit::UIColor> background;
};

// Lays `view` out, then draws it (in its own coordinates, sized to its bounds) into a file.
void renderToFile(UIKit::UIView& view, const std::filesystem::path& path, ImageFormat format,
                  const UIKitRenderOptions& options = {});
// Returns the drawing of `view` as premultiplied ARGB pixels (bounds × scale, rounded up).
UIKit::UIImagePixels renderToPixels(UIKit::UIView& view, const UIKitRenderOptions& options = {});

// Returns whether a system symbol name has a glyph of its own (others draw a placeholder).
bool hasSymbolGlyph(std::string_view name);

}  // namespace DeclarativeUI
