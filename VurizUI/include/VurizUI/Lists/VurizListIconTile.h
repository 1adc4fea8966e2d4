// VurizListIconTile: a row accessory — a white icon of 20 points on a 40-point circle of a colour.
// Hidden from accessibility (the row says what it is).
//   VurizListRow::Leading([] { return VurizListIconTile(VurizIcon::bell, VurizColor::light1C49FFDark5E7BFF()); })
#pragma once

#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizIcon.h"

namespace VurizUI {

struct VurizListIconTile {
    VurizListIconTile(VurizDesignTokens::VurizIcon icon, VurizDesignTokens::VurizColor backgroundColor)
        : icon(icon), backgroundColor(std::move(backgroundColor)) {}

    DeclarativeUI::View body() const;

    VurizDesignTokens::VurizIcon icon;
    VurizDesignTokens::VurizColor backgroundColor;
};

}  // namespace VurizUI
