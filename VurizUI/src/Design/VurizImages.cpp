/*
 * Lists the kit's image assets and loads them by name from its resource bundle, and separately
 * finds and scrolls to the last item of a collection view. The two parts share no state. A missing
 * UIKit image is logged and replaced, so callers always get an image to draw.
 */
#include "VurizUI/Design/VurizImages.h"

#include <string>

#include "UIKit/UICollectionView.h"
#include "VurizLogging/Logger.hpp"
#include "VurizUI/ResourceBundle.h"

namespace VurizUI::VurizImages {
namespace {

constexpr Asset vurizImageAssets[] = {
    {"close-icon", true, true},
    {"union-chevron-right", true, false},
    {"search-icon", true, true},
    {"cross", true, true},
    {"chevron-down-icon", true, true},
    {"info-circle-icon", true, true},
    {"home-logo-tab-icon", false, true},
    {"series-icon-speaker-small", false, true},
    {"series-icon-stop", false, true},
    {"series-icon-you-small", true, true},
    {"save-icon-empty-final", true, true},
    {"save-icon-filled-final", true, true},
    {"sparkles-v3-icon", true, false},
    {"edit-square-icon", true, true},
    {"options-ellipsis-dots-icon", true, false},
    {"vuriz-logo-small", true, false},
    {"info-icon", true, true},
    {"info-icon-filled", true, false},
    {"history-navigation-bar-icon", true, true},
    {"pronunciation-magic-dictionary-icon", true, true},
    {"shapes-background", true, true},
    {"sound-play", true, false},
    {"sound-stop", true, false},
    {"immersive_mode_icon", true, false},
    {"chat_mode_icon", true, false},
    {"ponk-body", true, false},
};

}  // namespace

// The span points into a constant array with static lifetime, so callers may keep it.
std::span<const Asset> assets() { return vurizImageAssets; }

DeclarativeUI::Image image(std::string_view name) {
    return DeclarativeUI::Image::named(std::string(name), BundleExt::vurizUI().bundlePath());
}

UIKit::UIImage uiImage(std::string_view name) {
    if (auto found = UIKit::UIImage::named(name, BundleExt::vurizUI())) return *found;
    // The catalogue ships with the kit, so this is a packaging fault: say which asset, and keep going.
    VurizLogging::Logger::warning("Missing image asset \"" + std::string(name) + "\" in VurizUI_VurizUI",
                                  VurizLogging::LogCategory::general);
    return UIKit::UIImage(UIKit::UIImagePixels::transparent(1, 1), 1);
}

}  // namespace VurizUI::VurizImages

namespace VurizUI::UICollectionViewExt {

// Looks only at the last section: with 3 sections and 5 items in the last, the result is item 4 of
// section 2. If that section is empty there is no result, even when earlier sections have items.
std::optional<UIKit::IndexPath> lastItemIndexPath(int numberOfSections,
                                                  const std::function<int(int)>& numberOfItemsInSection) {
    // This check comes first so that the callback is never asked about section -1.
    if (numberOfSections <= 0) return std::nullopt;
    const int section = numberOfSections - 1;
    const int items = numberOfItemsInSection(section);
    if (items <= 0) return std::nullopt;
    return UIKit::IndexPath::forItem(items - 1, section);
}

std::optional<UIKit::IndexPath> lastItemIndexPath(UIKit::UICollectionView& collectionView) {
    return lastItemIndexPath(collectionView.numberOfSections(),
                             [&](int section) { return collectionView.numberOfItemsInSection(section); });
}

// Does nothing when there is no last item, so a scroll to an invalid path is never requested.
void scrollToLastItem(UIKit::UICollectionView& collectionView, UIKit::UICollectionViewScrollPosition position,
                      bool animated) {
    if (const auto last = lastItemIndexPath(collectionView)) collectionView.scrollToItem(*last, position, animated);
}

}  // namespace VurizUI::UICollectionViewExt
