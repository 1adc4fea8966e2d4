// Two small overlays: a debug button over a view while the app's debug features are on, and a view
// that shows for a fixed time after it appears and then leaves with an animation.
//   ViewExt::debugOverlay(card, "Daily Goal: Streak", std::nullopt, nullptr, 1, Alignment::topTrailing())
//   ViewExt::disappear(Text("Saved"), 2)
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

// Shows its content, then after `duration` seconds on the main queue's clock from its appearance
// removes it inside the default animation. Nothing happens when the view has left the screen first.
struct DisappearingViewModifier {
    double duration = 0;
    DeclarativeUI::View body(const DeclarativeUI::View& content, DeclarativeUI::Context& context) const;
};

namespace ViewExt {

// Lays a gated debug button titled `title` over `view` at `alignment`; without a title, nothing. The
// button's identifier and action default as the debug button's do; its font is the monospaced caption.
DeclarativeUI::View debugOverlay(const DeclarativeUI::View& view, const std::optional<std::string>& title,
                                 const std::optional<std::string>& accessibilityIdentifier = std::nullopt,
                                 std::function<void()> action = nullptr, std::optional<int> lineLimit = std::nullopt,
                                 DeclarativeUI::Alignment alignment = DeclarativeUI::Alignment::center());

DeclarativeUI::View disappear(const DeclarativeUI::View& view, double seconds);

}  // namespace ViewExt
}  // namespace VurizUI
