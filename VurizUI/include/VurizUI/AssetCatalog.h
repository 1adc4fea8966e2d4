// The kit's asset catalogue: descriptors of its named colours and images, and the look-ups the kit
// makes with them.
//
// A descriptor holds an asset's name (used exactly as written) and the kit bundle
// (`BundleExt::vurizUI()`, the same object for every descriptor). Each is built on first use and
// kept for the life of the process (any thread). The kit's UIKit look-ups treat an asset as always
// present: a missing one stops the process with "missing asset <name> in VurizUI_VurizUI".
//   UIKit::UIColor separator = ColorResource::customSeparator().uiColor();
#pragma once

#include <string_view>

#include "Foundation/Bundle.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"

namespace VurizUI {

struct ColorResource {
    std::string_view name;
    const Foundation::Bundle* bundle = nullptr;

    // Returns the colour asset (adaptive when it has a dark variant); stops the process when missing.
    UIKit::UIColor uiColor() const;

    // The six colour descriptors, in catalogue order.
#include "VurizUI/ColorResources.inc"
};

struct ImageResource {
    std::string_view name;
    const Foundation::Bundle* bundle = nullptr;

    // Returns the image asset; stops the process when missing.
    UIKit::UIImage uiImage() const;

    // The forty image descriptors, in catalogue order.
#include "VurizUI/ImageResources.inc"
};

namespace UIColorExt {

// Returns the kit bundle's colour asset `name` (the names the kit looks up literally, such as
// "custom-light-gray"); stops the process when the catalogue lacks it.
UIKit::UIColor kitColorNamed(std::string_view name);

}  // namespace UIColorExt
}  // namespace VurizUI
