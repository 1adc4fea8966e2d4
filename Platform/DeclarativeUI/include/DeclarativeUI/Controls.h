// Controls: buttons, links and images.
//
// A button runs its action when tapped (see `ViewHost::tap`); a link opens its destination URL.
// Images come from an asset name in a bundle (loaded through UIImage::named when first measured or
// drawn), a system symbol name, or a UIImage; a non-resizable image keeps its natural size, a
// resizable one takes the size it is offered.
//   Link("vuriz://streak", Text("Open"))
//   Image::systemName("chevron.right").font(Font::caption())
#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>

#include "DeclarativeUI/View.h"
#include "UIKit/UIImage.h"

namespace DeclarativeUI {

// Returns a button with `label` that runs `action`. `intent`, when given, records what the button
// performs (for example an app intent) so hosts and tests can read it back.
View Button(std::function<void()> action, View label, std::any intent = {});

// Returns a link that opens `destination` (an absolute URL string).
View Link(std::string destination, View label);

enum class TemplateRenderingMode {
    original,   // the image's own colours
    templated,  // the image's alpha filled with the foreground colour
};

// How an image is drawn when widgets are shown in the accented rendering mode (unset: its shape in
// the colour of its group).
enum class WidgetAccentedRenderingMode {
    fullColor,            // the image's own colours
    accented,             // the image's shape in the accent colour
    desaturated,          // the image's luminance as alpha, in the widget's primary accented colour
    accentedDesaturated,  // the image's luminance as alpha, in the accent colour
};

enum class ResizingMode {
    stretch,
    tile,
};

class Image : public View {
public:
    // An image asset called `name` in the bundle at `bundlePath` (empty: the main bundle).
    static Image named(std::string name, std::string bundlePath = {});
    // A system symbol ("checkmark.circle.fill"), sized by the font.
    static Image systemName(std::string name);
    // A decoded platform image.
    static Image uiImage(UIKit::UIImage image);

    // Returns the image stretched to the size it is offered.
    Image resizable(EdgeInsets capInsets = {}, ResizingMode mode = ResizingMode::stretch) const;
    Image renderingMode(TemplateRenderingMode mode) const;
    // Sets how the image is drawn in the accented widget rendering mode (unset: accentable images in
    // the accent colour, the others in the widget's primary accented colour).
    Image widgetAccentedRenderingMode(WidgetAccentedRenderingMode mode) const;
    // Sets the natural size when the asset's own size is not known to the view framework.
    Image naturalSize(CGSize size) const;

    struct Data {
        enum class Source { asset, systemSymbol, bitmap } source = Source::asset;
        std::string name;
        std::string bundlePath;
        std::optional<UIKit::UIImage> bitmap;
        std::optional<CGSize> naturalSize;
        bool isResizable = false;
        EdgeInsets capInsets;
        ResizingMode resizingMode = ResizingMode::stretch;
        std::optional<TemplateRenderingMode> renderingMode;
        std::optional<WidgetAccentedRenderingMode> accentedRenderingMode;
    };
    const Data& data() const { return data_; }

private:
    explicit Image(Data data);
    Data data_;
};

}  // namespace DeclarativeUI
