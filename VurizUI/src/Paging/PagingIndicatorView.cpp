/*
 * Draws a centred row of 8-point dots, one per page, with the dot at the current page in the
 * active colour. Both colours are function-local statics, built on first use and then returned by
 * reference, so redrawing the dots builds no new colours.
 */
#include "VurizUI/Paging/PagingIndicatorView.h"

#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

const Color& PagingIndicatorView::activeDotColor() {
    static const Color color(UIColorExt::lightDark(VurizColor::light090A0BDarkFFFFFF().uiColor(),
                                                   UIColorExt::paletteLightD5DADFDark5E646F()));
    return color;
}

const Color& PagingIndicatorView::inactiveDotColor() {
    static const Color color(UIColorExt::lightDark(UIColorExt::paletteLightD5DADFDark5E646F(),
                                                   UIColorExt::paletteLightD1D8E4Dark363C4AAlias1()));
    return color;
}

View PagingIndicatorView::body() const {
    // Copied to a local so the dot builder holds a plain int and not the view. If the page matches
    // no index, all dots are drawn inactive.
    const int current = currentPage;
    return HStack({.alignment = VerticalAlignment::center, .spacing = 8}, {ForEach(0, totalPages, [current](int index) {
                      return Circle()
                          .fill(index == current ? activeDotColor() : inactiveDotColor())
                          .frame(8, 8, Alignment::center());
                  })});
}

}  // namespace VurizUI
