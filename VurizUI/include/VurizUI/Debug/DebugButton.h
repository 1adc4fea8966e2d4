// DebugButton: a compact, colour-inverted text button for developer actions, and the identifier rule
// it shares with the kit's debug overlay; HLine, a shape of one horizontal line.
//
// Without an identifier, the button's is derived from its title: lower-cased, split into its runs of
// letters and digits (any script), joined with "-", after "debug." ("  Reset  Onboarding!" gives
// "debug.reset-onboarding"). Without an action, a tap logs a debug line, puts the title on the
// general pasteboard and plays the success haptic. Main thread only.
//   DebugButton("Copy User ID")
//   DebugButton("Reset", std::nullopt, [] { reset(); }, Font::system(Font::TextStyle::caption, Font::Design::monospaced), 1)
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

// Returns the maximal runs of letters and numbers of `text`, in order. A user-perceived character
// (taken after canonical composition) belongs to a run when its first scalar is a letter or a number.
std::vector<std::string> splitIntoAlphanumericRuns(std::string_view text);

// Returns "debug." and the title's lower-cased runs joined with "-".
std::string debugIdentifier(std::string_view title);

struct DebugButton {
    // A missing identifier is derived from the title; a missing action is the default one (log,
    // copy the title, success haptic).
    explicit DebugButton(std::string title, std::optional<std::string> accessibilityIdentifier = std::nullopt,
                         std::function<void()> action = nullptr,
                         DeclarativeUI::Font textFont = DeclarativeUI::Font::system(
                             DeclarativeUI::Font::TextStyle::caption, DeclarativeUI::Font::Design::monospaced),
                         std::optional<int> lineLimit = std::nullopt);

    std::string title;
    std::string accessibilityIdentifier;
    std::function<void()> action;
    DeclarativeUI::Font textFont;
    std::optional<int> lineLimit;

    DeclarativeUI::View body() const;

    // Returns the action used when the caller gives none: it copies `title`.
    static std::function<void()> defaultAction(std::string title);
};

// A horizontal line across the middle of its rectangle (stroke it; filling draws nothing).
class HLine final : public DeclarativeUI::ShapeBase<HLine> {
public:
    DeclarativeUI::CGPath path(const DeclarativeUI::CGRect& rect) const override;
};

}  // namespace VurizUI
