// VurizImages: named images of the kit's asset catalogue, as declarative images or UIKit images,
// and the collection-view conveniences for the last item.
//
// Each accessor serves one asset of the kit bundle. A UIKit image whose asset is missing is logged
// (one warning line naming it) and comes back as a transparent 1 × 1 placeholder instead of stopping
// the program; a declarative image of a missing asset draws nothing. `assets()` lists the 26 assets
// with the kinds each is served as, so a test can check that every one ships.
//   DeclarativeUI::View close = VurizImages::closeIcon();
//   UIKit::UIImage speaker = VurizImages::seriesIconSpeakerSmallUIImage();
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "DeclarativeUI/Controls.h"
#include "UIKit/IndexPath.h"
#include "UIKit/UIImage.h"

namespace UIKit {
class UICollectionView;
enum class UICollectionViewScrollPosition : unsigned;
}  // namespace UIKit

namespace VurizUI::VurizImages {

// One asset and the kinds of image it is served as.
struct Asset {
    std::string_view name;
    bool declarative = false;
    bool uiKit = false;
};

// Returns the 26 assets, in declaration order.
std::span<const Asset> assets();

// Returns the declarative image of asset `name` in the kit bundle.
DeclarativeUI::Image image(std::string_view name);
// Returns the UIKit image of asset `name` in the kit bundle (no trait collection); a missing asset
// gives the placeholder and a warning line.
UIKit::UIImage uiImage(std::string_view name);

inline DeclarativeUI::Image closeIcon() { return image("close-icon"); }
inline UIKit::UIImage closeIconUIImage() { return uiImage("close-icon"); }
inline DeclarativeUI::Image unionChevronRight() { return image("union-chevron-right"); }
inline DeclarativeUI::Image searchIcon() { return image("search-icon"); }
inline UIKit::UIImage searchIconUIImage() { return uiImage("search-icon"); }
inline DeclarativeUI::Image cross() { return image("cross"); }
inline UIKit::UIImage crossUIImage() { return uiImage("cross"); }
inline DeclarativeUI::Image chevronDownIcon() { return image("chevron-down-icon"); }
inline UIKit::UIImage chevronDownIconUIImage() { return uiImage("chevron-down-icon"); }
inline DeclarativeUI::Image infoCircleIcon() { return image("info-circle-icon"); }
inline UIKit::UIImage infoCircleIconUIImage() { return uiImage("info-circle-icon"); }
inline UIKit::UIImage homeLogoTabIconUIImage() { return uiImage("home-logo-tab-icon"); }
inline UIKit::UIImage seriesIconSpeakerSmallUIImage() { return uiImage("series-icon-speaker-small"); }
inline UIKit::UIImage seriesIconStopUIImage() { return uiImage("series-icon-stop"); }
inline DeclarativeUI::Image seriesIconYouSmall() { return image("series-icon-you-small"); }
inline UIKit::UIImage seriesIconYouSmallUIImage() { return uiImage("series-icon-you-small"); }
inline DeclarativeUI::Image saveIconEmpty() { return image("save-icon-empty-final"); }
inline UIKit::UIImage saveIconEmptyUIImage() { return uiImage("save-icon-empty-final"); }
inline DeclarativeUI::Image saveIconFilled() { return image("save-icon-filled-final"); }
inline UIKit::UIImage saveIconFilledUIImage() { return uiImage("save-icon-filled-final"); }
inline DeclarativeUI::Image sparklesIcon() { return image("sparkles-v3-icon"); }
inline DeclarativeUI::Image editSquareIcon() { return image("edit-square-icon"); }
inline UIKit::UIImage editSquareIconUIImage() { return uiImage("edit-square-icon"); }
inline DeclarativeUI::Image optionsEllipsisDotsIcon() { return image("options-ellipsis-dots-icon"); }
inline DeclarativeUI::Image vurizLogoSmall() { return image("vuriz-logo-small"); }
inline DeclarativeUI::Image infoIcon() { return image("info-icon"); }
inline UIKit::UIImage infoIconUIImage() { return uiImage("info-icon"); }
inline DeclarativeUI::Image infoIconFilled() { return image("info-icon-filled"); }
inline DeclarativeUI::Image historyNavigationBarIcon() { return image("history-navigation-bar-icon"); }
inline UIKit::UIImage historyNavigationBarIconUIImage() { return uiImage("history-navigation-bar-icon"); }
inline DeclarativeUI::Image pronunciationMagicDictionaryIcon() { return image("pronunciation-magic-dictionary-icon"); }
inline UIKit::UIImage pronunciationMagicDictionaryIconUIImage() {
    return uiImage("pronunciation-magic-dictionary-icon");
}
inline DeclarativeUI::Image shapesBackground() { return image("shapes-background"); }
inline UIKit::UIImage shapesBackgroundUIImage() { return uiImage("shapes-background"); }
inline DeclarativeUI::Image soundPlay() { return image("sound-play"); }
inline DeclarativeUI::Image soundStop() { return image("sound-stop"); }
inline DeclarativeUI::Image immersiveModeIcon() { return image("immersive_mode_icon"); }
inline DeclarativeUI::Image chatModeIcon() { return image("chat_mode_icon"); }
inline DeclarativeUI::Image ponkBody() { return image("ponk-body"); }

}  // namespace VurizUI::VurizImages

namespace VurizUI::UICollectionViewExt {

// Returns the last item of the last section; none when there is no section or the last section is
// empty (earlier sections are not searched).
std::optional<UIKit::IndexPath> lastItemIndexPath(int numberOfSections,
                                                  const std::function<int(int)>& numberOfItemsInSection);
std::optional<UIKit::IndexPath> lastItemIndexPath(UIKit::UICollectionView& collectionView);

// Scrolls to the last item at `position`; does nothing without one.
void scrollToLastItem(UIKit::UICollectionView& collectionView, UIKit::UICollectionViewScrollPosition position,
                      bool animated);

}  // namespace VurizUI::UICollectionViewExt
