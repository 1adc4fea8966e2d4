/*
 * Lays out the lock screen banner: the text block in front, the scene's pictures behind it and the
 * background behind those. The width measured at layout time sets how far title and subtitle may
 * reach, less the room the scene's pictures take. Height is fixed, so only the widths adapt.
 */
#include "StreakCountdownActivity/StreakCountdownLockScreenView.h"

#include <algorithm>

#include "DeclarativeUI/Views.h"
#include "StreakCountdownActivity/StreakCountdownSceneStyle.h"

namespace StreakCountdownActivity {

using namespace DeclarativeUI;

StreakCountdownTextLimits lockScreenTextLimits(const StreakCountdownActivityAttributes::ContentState& state,
                                               CGFloat width) {
    // A final state rules out the wide picture, whatever the scene says.
    const bool wideFrozenPicture =
        !state.finalState() && state.scene() == SharedModels::StreakCountdownScene::frozenScene2;
    // At width 360 the wide picture leaves 118, which is raised to 131; other scenes get 172. The
    // result is still cut to `clearOfArt` below.
    const CGFloat subtitle = wideFrozenPicture ? std::max<CGFloat>(width - 25 - 217, 131) : width * 0.5 - 8;
    // On a narrow banner half the width reaches into some pictures: the subtitle ends before the art.
    const CGFloat clearOfArt =
        width - 25 - StreakCountdownSceneStyle::of(state).textClearance() - streakCountdownArtTextGap;
    return {
        .oneLineTitle = width - 25 - 134,
        .wrappedTitle = width * 0.5 - 12,
        .subtitle = std::max<CGFloat>(0, std::min(subtitle, clearOfArt)),
    };
}

View StreakCountdownLockScreenView::body() const {
    // The closure captures this copy and not `this`, so it does not depend on the view object
    // living on.
    const auto contentState = state;
    const auto style = StreakCountdownSceneStyle::of(state);
    return GeometryReader([contentState](const GeometryProxy& proxy) -> View {
               // The width is known only inside the reader, so the limits are worked out here and
               // not in advance.
               const CGFloat width = proxy.size().width;
               // The title ends before the scene's pictures, as the subtitle does.
               const CGFloat titleClearOfArt = width - 25 -
                                               StreakCountdownSceneStyle::of(contentState).titleClearance() -
                                               streakCountdownArtTextGap;
               return View(StreakCountdownTextBlock{contentState, lockScreenTextLimits(contentState, width),
                                                    std::max<CGFloat>(titleClearOfArt, 0)})
                   .padding(EdgeSet::leading(), 25)
                   .padding(EdgeSet::top(), 17)
                   .padding(EdgeSet::bottom(), streakCountdownTextBottomInset);
           })
        .frame(std::nullopt, 160)
        .background(style.trailingArtwork())
        .background(style.background());
}

Color StreakCountdownLockScreenView::activityBackgroundTint() const {
    return StreakCountdownSceneStyle::of(state).backgroundTint();
}

Color StreakCountdownLockScreenView::activitySystemActionForegroundColor() { return Color::white(); }

}  // namespace StreakCountdownActivity
