// The loading overlay: while loading it dims the view, centres a large loader over it, swallows
// every touch that would reach the view and replaces the view's accessibility content with one
// element that announces loading. The touch blocking starts and stops at once; the dimming and the
// loader fade in over 0.15 s after a 0.15 s delay and fade out over 0.15 s. No timer of its own.
//   loadingOverlay(screen, isLoading, "lesson.loading")
//   loadingOverlay(screen, *state)   // the owner of the state rebuilds the view when it changes
#pragma once

#include <optional>
#include <string>

#include "DeclarativeUI/View.h"
#include "VurizUI/Loading/LoadingState.h"

namespace VurizUI {

struct LoadingOverlayModifier {
    bool isLoading = false;
    std::optional<std::string> accessibilityIdentifier;

    // The opacity of the dimming layer's colour.
    static constexpr double dimmingOpacity = 0.64;
    // The delay and duration of the fade in, and the duration of the fade out.
    static constexpr double fadeDelay = 0.15;
    static constexpr double fadeDuration = 0.15;

    // The dimming layer and the loader while loading, otherwise nothing.
    static DeclarativeUI::View overlayContent(bool isLoading);
    DeclarativeUI::View body(DeclarativeUI::View content) const;
};

// The transparent view that takes every touch inside the overlay and is its one accessibility
// element, labelled with the loading text and carrying the identifier when there is one.
struct LoadingTouchBlocker {
    std::optional<std::string> accessibilityIdentifier;
    DeclarativeUI::View body() const;
};

DeclarativeUI::View loadingOverlay(DeclarativeUI::View content, bool isLoading,
                                   std::optional<std::string> accessibilityIdentifier = std::nullopt);
// Reads the state once, now.
DeclarativeUI::View loadingOverlay(DeclarativeUI::View content, const LoadingState& state,
                                   std::optional<std::string> accessibilityIdentifier = std::nullopt);

}  // namespace VurizUI
