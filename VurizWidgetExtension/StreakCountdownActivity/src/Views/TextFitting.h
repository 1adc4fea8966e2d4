// The text pieces of the time block that adapt to their room (private): the wrapped title, the
// lost state's one-line-or-wrapped title and the subtitle that steps down 16 → 15 → 14 points.
// They take the display text, so the fitting can be checked with any text.
#pragma once

#include <optional>
#include <string>

#include "DeclarativeUI/View.h"
#include "StreakCountdownActivity/StreakCountdownBuildingBlocks.h"

namespace StreakCountdownActivity::detail {

// Returns `text` at 26 points (heavy, rounded), two lines at most, shrinking to 65 %, capped at the
// wrapped-title limit and at `maxWidth`, and aligned leading.
DeclarativeUI::View wrappedTitle(std::string text, const std::optional<StreakCountdownTextLimits>& limits,
                                 std::optional<DeclarativeUI::CGFloat> maxWidth = std::nullopt);
// Returns `text` on one line when it fits the room, else its wrapped title; capped at the one-line
// limit and at `maxWidth`, and aligned leading.
DeclarativeUI::View oneLineOrWrappedTitle(std::string text, const std::optional<StreakCountdownTextLimits>& limits,
                                          std::optional<DeclarativeUI::CGFloat> maxWidth = std::nullopt);
// Returns the subtitle: a hidden 16-point sizing text (two lines, capped at the subtitle limit; without
// limits as many lines as the room holds) under the first of 16, 15 and 14 points that fits its height,
// the last shrinking to 85 % and then ending in an ellipsis.
// Without limits, `maxWidth` caps the room when given.
DeclarativeUI::View fittedSubtitle(std::string text, const std::optional<StreakCountdownTextLimits>& limits,
                                   std::optional<DeclarativeUI::CGFloat> maxWidth = std::nullopt);

}  // namespace StreakCountdownActivity::detail
