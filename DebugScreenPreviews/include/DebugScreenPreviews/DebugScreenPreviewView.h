// DebugScreenPreviewView: the catalogue screen — a searchable list of every preview, grouped by
// section, with "Pinned" and "Recents" on top, a pin button on each row, and navigation into a
// preview. It can also open one preview by title (ignoring case) at once, pushed on the list, or
// alone without the list (`fullscreen`).
//
// The screen draws its own navigation bar, search field and grouped list from plain views; a row is
// a link that pushes its preview, built only when shown. The model (DebugScreenPreviewViewModel.h)
// is made from the given settings store at the first evaluation and kept. Every control carries an
// identifier of `DebugPreviewsAccessibilityIdentifier`; the search field carries a
// `DebugSearchFieldModifier` through which a test or a program types. Main thread only.
//   ViewHost host(DebugScreenPreviewView(std::nullopt, false, true, defaults), {.proposal = {390, 844}});
//   host.root().find(isSearchField)->modifier<DebugSearchFieldModifier>()->text.set("design");
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DebugScreenPreviews/DebugScreenPreviewViewModel.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"
#include "Foundation/RawValue.h"
#include "VurizFoundation/AppDefaults.h"

namespace DebugScreenPreviews {

namespace DebugPreviewsAccessibilityIdentifier {

// Which part of the list a row is in.
enum class RowList {
    pinned,
    recents,
    catalog,
};
inline constexpr Foundation::RawValueEntry<RowList> kRowListRawValues[] = {
    {RowList::pinned, "debug.previews.pinned.item"},
    {RowList::recents, "debug.previews.recents.item"},
    {RowList::catalog, "debug.previews.item"},
};
constexpr std::span<const Foundation::RawValueEntry<RowList>> rawValueTable(RowList) { return kRowListRawValues; }
inline constexpr RowList allRowLists[] = {RowList::pinned, RowList::recents, RowList::catalog};

inline constexpr std::string_view catalogList = "debug.previews.list";
inline constexpr std::string_view closeButton = "debug.previews.action.close";
inline constexpr std::string_view clearPinnedButton = "debug.previews.pinned.action.clear";
inline constexpr std::string_view clearRecentsButton = "debug.previews.recents.action.clear";

// Returns the list's raw value, "." and the preview key.
std::string item(std::string_view key, RowList list);
// Returns `item(key, list)` followed by ".action.pin".
std::string pinButton(std::string_view key, RowList list);

}  // namespace DebugPreviewsAccessibilityIdentifier

// Marks the catalogue's search field and holds the text it edits.
struct DebugSearchFieldModifier final : DeclarativeUI::Modifier {
    DeclarativeUI::Binding<std::string> text;
    std::string prompt;
    DebugSearchFieldModifier(DeclarativeUI::Binding<std::string> t, std::string p)
        : text(std::move(t)), prompt(std::move(p)) {}
    std::string_view name() const override { return "searchable"; }
};

// Builds its content only when it is evaluated, so a link's destination is made when shown.
struct NavigationLazyView {
    std::function<DeclarativeUI::View()> build;
    DeclarativeUI::View body() const { return build(); }
};

// One row of the catalogue list: a link into the preview, with a pin button.
struct PreviewRow {
    DebugScreenPreview preview;
    DebugPreviewsAccessibilityIdentifier::RowList list;
    bool isPinned;
    std::function<void()> onPinToggle;
    std::function<void()> onAccess;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

struct DebugScreenPreviewView {
    using DebugSection = DebugScreenPreviews::DebugSection;

    DebugScreenPreviewView(std::optional<std::string> initialPreviewName, bool fullscreen,
                           bool showsCatalogDismissButton, std::shared_ptr<VurizFoundation::AppDefaults> appDefaults)
        : initialPreviewName(std::move(initialPreviewName)),
          fullscreen(fullscreen),
          showsCatalogDismissButton(showsCatalogDismissButton),
          appDefaults(std::move(appDefaults)) {}

    std::optional<std::string> initialPreviewName;
    bool fullscreen;
    bool showsCatalogDismissButton;
    // Used once, to make the model at the first evaluation.
    std::shared_ptr<VurizFoundation::AppDefaults> appDefaults;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace DebugScreenPreviews
