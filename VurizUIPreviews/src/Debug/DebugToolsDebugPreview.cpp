// The catalogue page of the debug tooling: debug buttons, the line shape, and the debug settings rows
// in their layouts, with a copyable, a secret and an unset value.
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizUI/Debug/DebugButton.h"
#include "VurizUI/Debug/DebugSettings.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Placement = DebugSettingsValuePlacement;

// Rows on a rounded card, with hairlines between them, as a settings list shows them.
View settingsCard(std::vector<View> rows) {
    // Rows and hairlines go into one flat list, since the stack below lays out both as ordinary
    // children.
    std::vector<View> children;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The line goes in front of each row except the first, so none appears above the first row
        // or below the last. Five rows give four lines and nine children; an empty list gives
        // none.
        if (i > 0) children.push_back(HLine().stroke(Color::gray().opacity(0.4), 0.5).frame(std::nullopt, 1));
        // The padding belongs to the row and not to the line, so hairlines run the full width of
        // the card while the text is inset.
        children.push_back(rows[i].padding(EdgeInsets{10, 16, 10, 16}));
    }
    // Spacing is 0 because the rows bring their own padding; a gap here would open space around
    // the hairlines. The dark fill divides by 255.0 to get fractions, 28 / 255.0 being about 0.11,
    // where integer division would give 0.
    return VStack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 0}, std::move(children))
        .background(
            RoundedRectangle(12).fill(Color::adaptive(Color::white(), Color(28 / 255.0, 28 / 255.0, 30 / 255.0))));
}

// Both buttons with the long title use the same text, so the line limit shows as the difference
// between them, though the first also sets the caption font. The first button passes no action and
// so shows the default one, while the long ones pass an empty action.
View debugToolsPage() {
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Debug button",
                        Group({
                            ShowcaseItem{"Default action", "Copies its title", DebugButton("Copy User ID")},
                            ShowcaseItem{"Line limit 1", std::nullopt,
                                         DebugButton(
                                             "Reset onboarding, streaks and every cached lesson of the learner",
                                             std::nullopt, [] {}, Font::caption(), 1)},
                            ShowcaseItem{"No line limit", std::nullopt,
                                         DebugButton("Reset onboarding, streaks and every cached lesson of the learner",
                                                     std::nullopt, [] {})},
                            ShowcaseItem{"Line", std::nullopt, HLine().stroke(Color::gray(), 1).frame(std::nullopt, 8)},
                        })},
        ShowcaseSection{
            "Settings rows",
            settingsCard({
                DebugSettingsRowContent{"Environment", "Staging", Placement::automatic, false, false},
                DebugSettingsValueRow{"Backend", "https://api.staging.vuriz.example/v2/learners", Placement::automatic,
                                      true, true, true},
                DebugConfigurationSummaryRow{"Build", "2026.12.14 (4821)", Placement::trailing, false},
                DebugSettingsValueRow{"Push token", "Not set", Placement::automatic, false, true, true},
                DebugSettingsValueRow{"Session key", "k-7c1f93a0", Placement::automatic, false, true, true, true},
            })},
        ShowcaseSection{"Labels", settingsCard({
                                      DebugSettingsSectionHeader{"Section header in the case given"},
                                      DebugSettingsIconLabel{"Icon label", "lock.fill"},
                                      DebugSettingsNavigationLabel{"Navigation", "Details", Placement::automatic, false,
                                                                   "magnifyingglass"},
                                      DebugSettingsSelectionLabel{"Selected", std::nullopt, true},
                                      DebugSettingsSelectionLabel{"Not selected", std::nullopt, false},
                                      DebugSettingsActionLabel{"Action"},
                                  })},
    })};
}

// Supplies the page and its two names through static functions, so the registration needs just the
// type. The page takes no state of its own: makeView builds it afresh from constants.
struct DebugToolsDebugPreview_DebugScreenPreview {
    static View makeView() { return AnyView(debugToolsPage()); }
    static std::string previewName() { return "Debug tools - Buttons and settings rows"; }
    static std::string sectionName() { return "VurizUI"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::DebugToolsDebugPreview() {
    // Must stay in this source file, because the provider type is local to it. The string is typed
    // separately from the type name, so keep the two in step.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::DebugToolsDebugPreview_DebugScreenPreview>(
        "DebugToolsDebugPreview_DebugScreenPreview");
}
