// The lesson icon and the lesson row.
#include "VurizWidgetExtension/UpNext/UpNextLessonViews.h"

#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/ProcessInfo.h"
#include "VurizWidgetExtension/ExtensionConstants.h"
#include "VurizWidgetExtension/UpNext/WidgetImageManager.h"

namespace VurizWidgetExtension {

using namespace DeclarativeUI;

// Sides are in points. The largest, 54, is also the figure the picture processor's pixel size is
// worked out from, so raising it here alone would stretch pictures that were scaled down for 54.
CGFloat WidgetLessonIcon::sideLength(Size size) {
    switch (size) {
        case Size::small:
            return 26;
        case Size::medium:
            return 30;
        case Size::large:
            return 54;
    }
    // Reached only by a value outside the enumeration, which gets the small side.
    return 26;
}

// A resource with a URL is looked up in the memory cache only, so drawing starts no load. A
// picture that missed the prefetch deadline gives nullopt, and the icon falls back to a grey
// circle. A resource without a URL supplies its image directly.
std::optional<UIKit::UIImage> WidgetLessonIcon::cachedImage() const {
    if (!model.resource) return std::nullopt;
    if (const auto& url = model.resource->url()) { return widgetLessonPicture(*url); }
    return model.resource->image();
}

View WidgetLessonIcon::body() const {
    View content;
    if (const auto image = cachedImage()) {
        Image picture = Image::uiImage(*image).resizable();
        View drawn = picture;
        if (Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(18)) {
            // In accented mode the system would otherwise flatten the picture into a single tint;
            // desaturating keeps its detail visible. The modifier is used from version 18 on.
            drawn = AnyView(picture.widgetAccentedRenderingMode(WidgetAccentedRenderingMode::accentedDesaturated));
        }
        content = drawn.mask(Circle());
    } else {
        content = Circle().fill(Color::secondary().opacity(0.15));
    }
    const CGFloat side = sideLength(model.size);
    return content.aspectRatio(std::nullopt, ContentMode::fill).frame(side, side, Alignment::center());
}

View UpNextLessonWidgetRow::body() const {
    View icon = WidgetLessonIcon{model.imageModel};
    if (Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(17)) {
        // From version 17 on, widget content is expected to declare a container background. A
        // clear one leaves the visible colours to the layouts.
        icon = AnyView(icon.containerBackground(Color::clear(), ContainerBackgroundPlacement::widget));
    }
    // The title takes the width it needs before the spacer: a stack shares its room between equally
    // flexible children, which would cut the title at half the row.
    return HStack({.alignment = VerticalAlignment::center}, {icon,
                                                             HStack({.alignment = VerticalAlignment::firstTextBaseline},
                                                                    {Text(widgetShownText(model.title)).bold()})
                                                                 .layoutPriority(1),
                                                             Spacer()});
}

}  // namespace VurizWidgetExtension
