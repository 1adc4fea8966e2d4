// The catalogue page of the list components: fixed samples of cards and rows, rows positioned without
// a card, a dark sample, and two interactive samples (check icons that toggle, a checklist).
#include <set>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Lists/VurizListCard.h"
#include "VurizUI/Lists/VurizListCheckIcon.h"
#include "VurizUI/Lists/VurizListIconTile.h"
#include "VurizUI/Lists/VurizListRow.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizIcon;
using VurizLocalization::VurizLocalizationKey;
using Position = VurizListRowPosition;

// Lets the samples pass plain strings, including the Korean one and the count built at run time,
// where the list components expect a localization key.
VurizLocalizationKey text(std::string s) { return VurizLocalizationKey::alreadyLocalized(std::move(s)); }

VurizListRow::Leading tile() {
    // The row is given a function that makes the view, not a finished view. This one captures
    // nothing, so it does not depend on the lifetime of the code that built the row.
    return VurizListRow::Leading{
        [] { return View(VurizListIconTile(VurizIcon::arrowLeftArrowRight, VurizColor::lightE56A44DarkFC855B())); }};
}

VurizListRow::Trailing check(bool isChecked) {
    // The flag is captured by value, so an icon made here keeps the value it was given. To show a
    // change, the caller has to build the row again with a new check(...), as the checklist does.
    return VurizListRow::Trailing{[isChecked] { return View(VurizListCheckIcon(isChecked, std::nullopt)); }};
}

// An action that does nothing: the row becomes a button that highlights while pressed.
void emptyAction() {}

View cardA() {
    // The row's arguments go by position: title, subtitle, subtitle icon, trailing text, position,
    // action, then the leading and trailing parts. A null action leaves the row plain instead of
    // making it a button.
    return VurizListCard(text("A week ago"), [] {
        return View(VurizListRow(text("Affect → Effect"), text("영향 → 효과"), std::nullopt, text("1d ago"),
                                 std::nullopt, nullptr, tile(), check(true)));
    });
}

View cardB() {
    // The last row has a check but no tile, so check(true) stands directly after the action.
    // Leading and Trailing are separate types, which is how the row tells them apart in that
    // place. Only this row has an action, so it can be compared with the two plain rows.
    return VurizListCard(std::nullopt, [] {
        return Group({
            VurizListRow(text("Label"), text("Sub label"), std::nullopt, std::nullopt, std::nullopt, nullptr, tile(),
                         check(false)),
            VurizListRow(text("Label"), std::nullopt, std::nullopt, text("1d ago"), std::nullopt, nullptr),
            VurizListRow(text("Label"), text("Sub label"), std::nullopt, std::nullopt, std::nullopt, emptyAction,
                         check(true)),
        });
    });
}

View cardC() {
    // The three rows cover a subtitle icon with a tile, with an action, and with text long enough
    // to wrap. Shortening the last subtitle would lose the wrapping case that the page's caption
    // describes.
    return VurizListCard(std::nullopt, [] {
        return Group({
            VurizListRow(text("Intermediate"), text("Last taken Jun 11, 2026"), VurizIcon::calendar, std::nullopt,
                         std::nullopt, nullptr, tile()),
            VurizListRow(text("Pronunciation drill"), text("12 lines recorded"), VurizIcon::microphoneFill,
                         std::nullopt, std::nullopt, emptyAction),
            VurizListRow(text("Wrapping subtitle"),
                         text("The icon stays on the first line even when this subtitle runs long enough to wrap "
                              "onto another line"),
                         VurizIcon::calendar, std::nullopt, std::nullopt, nullptr),
        });
    });
}

View positionedRows() {
    // Outside a card each row is told its position explicitly, where the card samples pass
    // std::nullopt. The inner spacing is 0 so that top, middle and bottom rows meet as one block;
    // the outer 24 separates that block from the single row. When rows are added or removed, the
    // positions must be reassigned by hand.
    return VStack(
        {.alignment = HorizontalAlignment::center, .spacing = 24},
        {
            VStack({.alignment = HorizontalAlignment::center, .spacing = 0},
                   {
                       VurizListRow(text("Top row"), text("Sub label"), std::nullopt, std::nullopt, Position::top,
                                    nullptr, tile()),
                       VurizListRow(text("Middle row"), std::nullopt, std::nullopt, text("1d ago"), Position::middle,
                                    nullptr),
                       VurizListRow(text("Bottom row"), std::nullopt, std::nullopt, std::nullopt, Position::bottom,
                                    nullptr, check(true)),
                   }),
            VurizListRow(text("Single row"), text("Sub label"), std::nullopt, std::nullopt, Position::single, nullptr),
        });
}

View darkSample() {
    // The colour scheme is changed last, outside the background, so the backdrop resolves its dark
    // colour as well as the cards. Applied before the background, it would affect only the cards.
    return VStack({.alignment = HorizontalAlignment::center, .spacing = 24}, {cardA(), cardB()})
        .padding(16)
        .background(
            RoundedRectangle(16, RoundedCornerStyle::continuous).fill(VurizColor::lightF4F6F9Dark090A0BAlt2().color()))
        .transformEnvironment([](EnvironmentValues& environment) { environment.colorScheme = ColorScheme::dark; });
}

// Check icons that toggle when tapped, one per element of `checks`.
struct VurizListCheckIconToggleShowcase {
    View body(Context& context) const {
        // The starting values give one icon that is off and one that is on. The vector's length
        // also decides how many icons are drawn, so adding an element adds an icon.
        State<std::vector<bool>> checks = context.state(std::vector<bool>{false, true});
        // A snapshot for this run of body: it sets the number of icons and how each is drawn. Taps
        // do not write to it.
        const std::vector<bool> current = checks.get();
        return HStack({.alignment = VerticalAlignment::center, .spacing = 16},
                      {ForEach(0, static_cast<int>(current.size()), [checks, current](int index) {
                          // The button captures the state handle and its own index by value, since
                          // it outlives this call. The plain style keeps the button's usual
                          // decoration away from the icon.
                          return Button(
                                     [checks, index] {
                                         // Reads the state again at the time of the tap rather
                                         // than using the snapshot, which may be older and would
                                         // undo a toggle made since. The result is a local copy,
                                         // so nothing changes until it is set.
                                         auto toggled = checks.get();
                                         // Indexing a vector does not check bounds. The index
                                         // comes from a range over the same vector's size, and
                                         // toggling never changes the length, so it stays valid.
                                         // Tapping the first icon turns {false, true} into {true,
                                         // true}.
                                         toggled[static_cast<std::size_t>(index)] =
                                             !toggled[static_cast<std::size_t>(index)];
                                         // The whole vector is written back at once, because the
                                         // state holds it as a single value.
                                         checks.set(std::move(toggled));
                                     },
                                     VurizListCheckIcon(current[static_cast<std::size_t>(index)], std::nullopt))
                              .buttonStyle(PlainButtonStyle());
                      })});
    }
};

// A card of three rows that check and uncheck when tapped, counting the checked ones.
struct VurizListChecklistShowcase {
    // Each title serves as the row's text, its identity in the ForEach and its key in the set of
    // completed items, so titles must be unique: two equal ones would check and uncheck together.
    // The static local is built on first use and outlives every view, which makes returning a
    // reference valid.
    static const std::vector<std::string>& items() {
        static const std::vector<std::string> titles{"Ordering coffee", "Asking for directions", "Small talk at work"};
        return titles;
    }

    View body(Context& context) const {
        // The initial entry must match a title exactly. A string that is not in the list would
        // have no row but would still be counted in the heading.
        State<std::set<std::string>> completed = context.state(std::set<std::string>{"Ordering coffee"});
        // One snapshot feeds both the heading and the checks, so within a single run the count and
        // the rows agree.
        const std::set<std::string> done = completed.get();
        // Starts as "1 of 3 done", from one completed title and three items.
        const std::string label = std::to_string(done.size()) + " of " + std::to_string(items().size()) + " done";
        // The closures copy the state handle and the snapshot, as they may be run after body has
        // returned.
        return VurizListCard(text(label), [completed, done] {
            return ForEach(
                items(), [](const std::string& title) { return title; },
                [completed, done](const std::string& title) {
                    // The single source for this row's look: it selects both the subtitle and the
                    // check icon, so the two cannot disagree.
                    const bool isDone = done.contains(title);
                    return VurizListRow(
                        text(title), text(isDone ? "Completed" : "Tap to complete"), std::nullopt, std::nullopt,
                        std::nullopt,
                        [completed, title] {
                            // Works on a fresh copy of the set, not on the snapshot, so changes
                            // made by earlier taps are kept.
                            auto next = completed.get();
                            // Toggles in one step: erase returns the number of elements removed, 0
                            // or 1, and the title is inserted only when there was nothing to
                            // remove. Tapping "Small talk at work" first removes nothing, so it is
                            // added and the heading becomes "2 of 3 done"; a second tap removes it
                            // again.
                            if (!next.erase(title)) next.insert(title);
                            completed.set(std::move(next));
                        },
                        tile(), check(isDone));
                });
        });
    }
};

View listPreviewPage() {
    // The first sections use fixed samples, while the two interactive structs keep their own
    // state, so tapping in one does not affect the other. The dark section reuses cardA and cardB,
    // so an edit to either card shows in both the light and dark samples.
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Cards", Group({
                                     ShowcaseItem{"Single-row card with section label", std::nullopt, cardA()},
                                     ShowcaseItem{"Multi-row card", std::nullopt, cardB()},
                                 })},
        ShowcaseSection{
            "Row variants",
            Group({
                ShowcaseItem{"Title only", std::nullopt,
                             VurizListCard(std::nullopt,
                                           [] {
                                               // The smallest row: a title, with the optional parts
                                               // empty, no action, and no leading or trailing view.
                                               return View(VurizListRow(text("Label"), std::nullopt, std::nullopt,
                                                                        std::nullopt, std::nullopt, nullptr));
                                           })},
                ShowcaseItem{"Subtitle icon", "The icon stays on the first line when the subtitle wraps", cardC()},
            })},
        ShowcaseSection{"Lazy stack usage",
                        ShowcaseItem{"Positioned rows", "No card: for unbounded lists, emit these in a LazyVStack",
                                     positionedRows()}},
        ShowcaseSection{"Check icon",
                        ShowcaseItem{"Off / On", "Tap an icon to toggle it", VurizListCheckIconToggleShowcase{}}},
        ShowcaseSection{"Interactive",
                        ShowcaseItem{"Checklist", "Tap a row to toggle its check; the row highlights while pressed",
                                     VurizListChecklistShowcase{}}},
        ShowcaseSection{"Dark", ShowcaseItem{"Cards", std::nullopt, darkSample()}},
    })};
}

// Serves as a compile-time handle for the page: its static functions are reached through the type,
// and the section name places the page in the "Design System" group.
struct VurizListDebugPreview_DebugScreenPreview {
    static View makeView() { return AnyView(listPreviewPage()); }
    static std::string previewName() { return "Design System - List"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::VurizListDebugPreview() {
    // Runs when the page list calls this function, not by itself at program start. The type and
    // its hand-written name are passed together and have to be renamed together.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::VurizListDebugPreview_DebugScreenPreview>(
        "VurizListDebugPreview_DebugScreenPreview");
}
