// The two views that draw one lesson in the up-next layouts: the round lesson icon and the lesson
// row (icon, then the title in bold).
//
// The icon never loads a picture: it draws the image the extension's image cache holds in memory
// under the resource URL's absolute text (the up-next repository put it there), or the resource's
// ready image when it has no URL; otherwise a faint grey disc of the same size. The row sets no
// font, colour or line limit; the containing layout does. Immutable values; main thread only.
//
//   UpNextLessonWidgetRow{{.imageModel = {lesson.thumbnailImageResource, WidgetLessonIcon::Size::small},
//                          .title = lesson.title}}
#pragma once

#include <optional>
#include <string>

#include "DeclarativeUI/View.h"
#include "UIKit/UIImage.h"
#include "VurizUI/Images/VIZImageResource.h"

namespace VurizWidgetExtension {

struct WidgetLessonIcon {
    enum class Size {
        small,   // 26 points: the medium layout's rows
        medium,  // 30 points: the large layout's rows
        large,   // 54 points: the small layout's header
    };
    // Returns the side length of `size` in points.
    static DeclarativeUI::CGFloat sideLength(Size size);

    struct Model {
        std::optional<VurizUI::VIZImageResource> resource;
        Size size = Size::small;
        friend bool operator==(const Model&, const Model&) = default;
    };
    Model model;

    // Returns the picture to draw: for a resource with a URL the image in the memory cache (never
    // the disk, the network or the ready image), else the ready image; none without a resource.
    std::optional<UIKit::UIImage> cachedImage() const;
    DeclarativeUI::View body() const;
};

struct UpNextLessonWidgetRow {
    struct Model {
        WidgetLessonIcon::Model imageModel;
        std::string title;
        friend bool operator==(const Model&, const Model&) = default;
    };
    Model model;

    DeclarativeUI::View body() const;
};

}  // namespace VurizWidgetExtension
