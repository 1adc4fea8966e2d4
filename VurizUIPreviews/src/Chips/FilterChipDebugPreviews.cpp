// The catalogue page of the filter chips: a chip in both states, the saved-lines bar with its menu
// chip in both appearances, navigation and filter bars, and the disabled and long-label states. The
// samples keep their selection in view state, so the page doubles as a manual test.
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/SelectionControls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizUI/Chips/FilterChip.h"
#include "VurizUI/Chips/FilterChipBar.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizIcon;
using VurizLocalization::VurizLocalizationKey;

// The title also serves as the chip's id, as the selection code below relies on, so titles must be
// unique within one bar. It is marked as already localized, which lets plain sample text pass
// where a localization key is expected.
FilterChip::Model sampleChip(const std::string& title, std::optional<DeclarativeUI::Image> icon = std::nullopt,
                             std::optional<DeclarativeUI::Image> trailingIcon = std::nullopt) {
    return FilterChip::Model(title, std::move(icon), VurizLocalizationKey::alreadyLocalized(title),
                             std::move(trailingIcon), FilterChip::Role::filter);
}

struct FilterChipToggleShowcase {
    std::string title;
    // Read only as the starting value of the state. After the first tap the stored flag decides.
    bool initiallySelected = false;
    View body(Context& context) const {
        auto isSelected = context.state(initiallySelected);
        // The chip keeps no selection itself: it is given the current flag and a closure that
        // flips it, and the state change draws it again. The closure holds the state handle, so it
        // reads the flag at the time of the tap.
        return FilterChip(sampleChip(title), isSelected.get(), [isSelected] { isSelected.set(!isSelected.get()); });
    }
};

struct FilterChipSingleSelectShowcase {
    std::vector<std::string> chips;
    View body(Context& context) const {
        // Empty means that nothing has been tapped yet, which is different from the first chip
        // having been chosen.
        auto selection = context.state(std::optional<std::string>{});
        std::vector<FilterChip::Model> models;
        for (const auto& c : chips) models.push_back(sampleChip(c));
        // Until the first tap the first chip stands in for the empty selection.
        std::optional<std::string> selected = selection.get();
        // The fallback changes the local copy, not the state. With \"All\" and \"Nurse\", \"All\"
        // is shown as selected while the state is still empty, and a tap on \"Nurse\" stores that
        // id. An empty list keeps the selection empty, which avoids calling front() on it.
        if (!selected && !chips.empty()) selected = chips.front();
        return FilterChipBar::onSelectChips(std::move(models), selected, 16,
                                            [selection](const FilterChip::Model& m) { selection.set(m.id); });
    }
};

// Two separate states are at work: which chip is selected, and which period is picked in the menu.
// Selecting another chip leaves the period as it was.
struct FilterChipSavedLinesShowcase {
    View body(Context& context) const {
        // Has to match the id of one of the chips below, or the bar would start with none
        // selected.
        auto selection = context.state(std::string("All"));
        auto period = context.state(std::optional<std::string>{});
        std::vector<FilterChip::Model> models{sampleChip("All", VurizDesignTokens::image(VurizIcon::star)),
                                              sampleChip("Due for review"), sampleChip("New"), sampleChip("Learned")};
        // The value is wrapped in an optional to match the type of the period state, which starts
        // empty. The list has no entry for the empty value, so no period is marked at first.
        std::vector<std::pair<std::optional<std::string>, std::string>> periods;
        for (const char* p : {"Today", "This week", "This month"}) periods.emplace_back(std::string(p), p);
        // The bar calls this closure for its chips, so the state handles and periods are captured
        // by copy and do not depend on the locals of body. The return type is spelled out because
        // the two branches return different types.
        return FilterChipBar::singleRow(
            std::move(models), selection.get(), 16,
            [selection, period, periods](const FilterChip::Model& model, bool isSelected) -> View {
                // The id is copied out of the model, which is only a reference here, so the
                // closure can still use it when the tap comes later.
                auto select = [selection, id = model.id] { selection.set(id); };
                // The menu chip is recognised by its id, which is the title given above. Changing
                // one string without the other would turn it into an ordinary chip with no error.
                if (model.id == "Due for review") {
                    return FilterChipMenu(
                        model, isSelected, select,
                        Picker<std::optional<std::string>>{model.title.localized(), period.binding(), periods});
                }
                return FilterChip(model, isSelected, select);
            });
    }
};

// Starts disabled, so the state to be shown is visible at once, and the switch at the end of the
// row brings the chips back to life.
struct FilterChipDisabledShowcase {
    bool initiallyDisabled = true;
    // Should be one of the words in the loop below; any other text leaves both chips unselected.
    std::string initialSelection = "All";
    View body(Context& context) const {
        auto isDisabled = context.state(initiallyDisabled);
        auto selection = context.state(initialSelection);
        std::vector<View> chips;
        // The comparison is by content, since the state holds a std::string. The closure stores
        // its own std::string copy of the word, which it writes to the state on a tap.
        for (const char* word : {"All", "Words"}) {
            chips.push_back(FilterChip(sampleChip(word), selection.get() == word,
                                       [selection, w = std::string(word)] { selection.set(w); }));
        }
        // The chips sit in an inner stack so that they alone are disabled; with the modifier on
        // the outer stack the switch would lock itself. The spacer moves the switch to the far
        // end, and fixedSize keeps it from stretching.
        return HStack({.alignment = VerticalAlignment::center, .spacing = 8},
                      {
                          HStack({.alignment = VerticalAlignment::center, .spacing = 8}, std::move(chips))
                              .disabled(isDisabled.get()),
                          Spacer(),
                          View(Toggle{EmptyView(), isDisabled.binding()}).fixedSize(),
                      });
    }
};

// Puts any content on a rounded surface of full width. The colour is kept as a token and resolved
// in body, so an override set around this view applies to the fill too.
struct ShowcaseOnSurface {
    VurizColor color;
    View content;
    View body() const {
        return content.padding(16)
            .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()})
            .background(RoundedRectangle(16, RoundedCornerStyle::continuous).fill(color.color()));
    }
};

View filterChipPreviewPage() {
    std::vector<FilterChip::Model> industries;
    for (const char* i : {"Healthcare", "Finance", "Automotive", "Education", "Travel", "Retail", "Logistics",
                          "Manufacturing", "Hospitality"}) {
        industries.push_back(sampleChip(i));
    }
    // Two rows: a single chip with a trailing chevron, then the nine industries. No selection is
    // passed, since these chips stand for navigation, and the empty callback means that a tap
    // leads nowhere in this sample.
    const View navigation = FilterChipBar::navigationRows(
        {{sampleChip("All topics", std::nullopt, VurizDesignTokens::image(VurizIcon::chevronDown))}, industries}, 16,
        [](const FilterChip::Model&) {});
    // The surface pads its content by 16 and the bar takes the same amount back: 16 - 16 = 0, so
    // the bar reaches the surface's edges and its chips can scroll up to them. The scheme is set
    // outside the surface so that fill and chips turn dark together.
    const View dark = View(ShowcaseOnSurface{VurizColor::lightF4F6F9Dark090A0BAlt2(),
                                             View(FilterChipSavedLinesShowcase{}).padding(EdgeSet::horizontal(), -16)})
                          .transformEnvironment([](EnvironmentValues& e) { e.colorScheme = ColorScheme::dark; });
    // Each showcase struct keeps its own state, so a tap in the light sample does not move the
    // selection in the dark one, although both use the same type.
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Component", ShowcaseItem{"Selected / unselected", std::nullopt,
                                                  HStack({.alignment = VerticalAlignment::center, .spacing = 8},
                                                         {FilterChipToggleShowcase{"Label", true},
                                                          FilterChipToggleShowcase{"Label", false}})}},
        ShowcaseSection{"Sticker sheet",
                        Group({
                            ShowcaseItem{"Light", "\"Due for review\" opens a menu, like Zirer Izuzedadu's Top",
                                         View(FilterChipSavedLinesShowcase{}).padding(EdgeSet::horizontal(), -16)},
                            ShowcaseItem{"Dark", std::nullopt, dark},
                        })},
        ShowcaseSection{
            "Examples",
            Group({
                ShowcaseItem{"All active pills", "Each opens a child page; one or two rows",
                             navigation.padding(EdgeSet::horizontal(), -16)},
                ShowcaseItem{"Active and inactive pills", "Filters on the same page",
                             View(FilterChipSingleSelectShowcase{{"All", "Nurse", "Receptionist", "Doctor"}})
                                 .padding(EdgeSet::horizontal(), -16)},
            })},
        ShowcaseSection{"Beyond the design reference",
                        Group({
                            ShowcaseItem{"Disabled", "Android-only state", FilterChipDisabledShowcase{}},
                            ShowcaseItem{"Long label", std::nullopt,
                                         FilterChipToggleShowcase{"Conversations with my grandparents", true}},
                        })},
    })};
}

// Static members only, because registration takes the type and not an object; the page is put
// together when makeView is called.
struct FilterChipDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(filterChipPreviewPage()); }
    static std::string previewName() { return "Design System - Filter chips"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::FilterChipDebugPreviews() {
    // Ties the struct above to its identifier in the catalogue.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::FilterChipDebugPreviews_DebugScreenPreview>(
        "FilterChipDebugPreviews_DebugScreenPreview");
}
