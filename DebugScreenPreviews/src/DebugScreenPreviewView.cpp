#include "DebugScreenPreviews/DebugScreenPreviewView.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/Bundle.h"

namespace DebugScreenPreviews {

using namespace DeclarativeUI;
using DebugPreviewsAccessibilityIdentifier::RowList;

namespace DebugPreviewsAccessibilityIdentifier {

std::string item(std::string_view key, RowList list) {
    std::string out(Foundation::rawValue(list));
    out += '.';
    out += key;
    return out;
}

std::string pinButton(std::string_view key, RowList list) { return item(key, list) + ".action.pin"; }

}  // namespace DebugPreviewsAccessibilityIdentifier

namespace {

// Pushes a destination on the screen's navigation stack (what a navigation link does).
struct NavigationPushKey {
    using Value = std::function<void(View)>;
    static Value defaultValue() { return {}; }
};

// One pushed screen: a value of the navigation path (a preview key), or a link's destination.
struct NavigationEntry {
    std::optional<std::string> pathValue;
    std::optional<View> destination;
    // Views do not compare, so every new stack counts as a change.
    friend bool operator==(const NavigationEntry&, const NavigationEntry&) { return false; }
};

// The grouped list's colours, as the platform's grouped list draws them.
Color groupedBackground() { return Color::adaptive(Color(242 / 255.0, 242 / 255.0, 247 / 255.0), Color::black()); }
Color rowBackground() { return Color::adaptive(Color::white(), Color(28 / 255.0, 28 / 255.0, 30 / 255.0)); }
Color separatorColor() {
    return Color::adaptive(Color(198 / 255.0, 198 / 255.0, 200 / 255.0), Color(56 / 255.0, 56 / 255.0, 58 / 255.0));
}
Color searchFieldFill() {
    return Color::adaptive(Color(118 / 255.0, 118 / 255.0, 128 / 255.0, 0.12),
                           Color(118 / 255.0, 118 / 255.0, 128 / 255.0, 0.24));
}

// A text of the host app's main string table, the key itself when it has no translation.
std::string mainTableText(std::string_view key) {
    const auto bundle = Foundation::Bundle::main();
    return bundle ? bundle->localizedString(key, std::nullopt, std::nullopt) : std::string(key);
}

std::optional<DebugScreenPreview> firstTitled(const std::vector<DebugScreenPreview>& previews,
                                              const std::string& title) {
    for (const auto& p : previews) {
        if (equalsIgnoringCase(p.previewName, title)) return p;
    }
    return std::nullopt;
}

// The search field: a rounded field with a magnifying glass, showing the text or the prompt.
View searchField(const Binding<std::string>& text, const std::string& prompt) {
    const std::string current = text.get();
    View label = current.empty() ? View(Text(prompt).foregroundColor(Color::secondary()))
                                 : View(Text(current).foregroundColor(Color::primary()));
    return HStack(HStackOptions{.spacing = 6},
                  {Image::systemName("magnifyingglass").foregroundColor(Color::secondary()), label.lineLimit(1),
                   Spacer(0)})
        .padding(EdgeInsets{7, 8, 7, 8})
        .background(RoundedRectangle(10).fill(searchFieldFill()))
        .modified(std::make_shared<DebugSearchFieldModifier>(text, prompt));
}

// The bar above a screen of the stack: `leading` at the leading edge, 44 pt high.
View navigationBar(std::optional<View> leading) {
    return HStack({leading ? *leading : EmptyView(), Spacer()})
        .padding(EdgeSet::horizontal(), 16)
        .frame(FlexibleFrame{.maxWidth = infinity, .minHeight = 44, .alignment = Alignment::leading()});
}

// One section of the grouped list: the header, then the rows on one rounded card with separators.
View listSection(View header, std::vector<View> rows) {
    std::vector<View> card;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            card.push_back(Rectangle().fill(separatorColor()).frame(std::nullopt, 0.5).padding(EdgeSet::leading(), 16));
        card.push_back(std::move(rows[i]));
    }
    return VStack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 6},
                  {header.font(Font::footnote()).foregroundColor(Color::secondary()).padding(EdgeSet::horizontal(), 16),
                   VStack(VStackOptions{.spacing = 0}, std::move(card))
                       .background(RoundedRectangle(10).fill(rowBackground()))})
        .padding(EdgeInsets{20, 16, 0, 16});
}

// A section header of the pinned and recent previews: the title and a "Clear" button.
View clearableHeader(const std::string& title, std::string_view identifier, std::function<void()> clear) {
    return HStack(
        {Text(title), Spacer(),
         Button(std::move(clear), Text(mainTableText("Clear")).font(Font::caption()).foregroundColor(Color::blue()))
             .accessibilityIdentifier(std::string(identifier))});
}

// Returns the chevron that points the way the text reads, a row's mark that it opens a page: as the
// kit's tag picks its chevron, right in a left-to-right layout and left in a right-to-left one, where
// the row is mirrored.
const char* forwardChevron(LayoutDirection direction) {
    return direction == LayoutDirection::leftToRight ? "chevron.right" : "chevron.left";
}

// Returns the chevron that points back against the reading direction, the back button's.
const char* backChevron(LayoutDirection direction) {
    return direction == LayoutDirection::leftToRight ? "chevron.left" : "chevron.right";
}

// A destination with the bar that leads back.
View pushedScreen(View destination, std::function<void()> back, LayoutDirection direction) {
    View backButton = Button(
        std::move(back),
        HStack(HStackOptions{.spacing = 4},
               {Image::systemName(backChevron(direction)).font(Font::system(17, Font::Weight::semibold)), Text("Back")})
            .foregroundColor(Color::blue()));
    return VStack(VStackOptions{.spacing = 0},
                  {navigationBar(backButton),
                   destination.frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity})})
        .background(Color::adaptive(Color::white(), Color::black()));
}

}  // namespace

View PreviewRow::body(Context& context) const {
    const auto push = context.environment().get<NavigationPushKey>();
    const auto key = preview.key();
    const auto getView = preview.getView;
    const auto access = onAccess;
    View pin =
        Button(
            onPinToggle,
            Image::systemName(isPinned ? "pin.fill" : "pin").foregroundColor(isPinned ? Color::blue() : Color::gray()))
            .buttonStyle(PlainButtonStyle())
            .accessibilityIdentifier(DebugPreviewsAccessibilityIdentifier::pinButton(key, list));
    View label = HStack({pin, Text(preview.previewName).foregroundColor(Color::primary()).layoutPriority(1), Spacer(),
                         Image::systemName(forwardChevron(context.environment().layoutDirection))
                             .font(Font::system(13, Font::Weight::semibold))
                             .foregroundColor(Color::gray())})
                     // The list row's insets: a one-line title keeps the 44 pt row, a wrapped one grows it.
                     .padding(EdgeInsets{11, 16, 11, 16})
                     .frame(FlexibleFrame{.maxWidth = infinity, .minHeight = 44, .alignment = Alignment::leading()})
                     .contentShape(Rectangle());
    auto open = [push, getView, access] {
        if (!push) return;
        push(NavigationLazyView{[getView, access] { return AnyView(getView()).onAppear(access); }});
    };
    return Button(open, label)
        .buttonStyle(PlainButtonStyle())
        .accessibilityIdentifier(DebugPreviewsAccessibilityIdentifier::item(key, list));
}

View DebugScreenPreviewView::body(Context& context) const {
    const auto defaults = appDefaults;
    const auto model = context.stateObject<DebugScreenPreviewViewModel>(
        [&] { return std::make_shared<DebugScreenPreviewViewModel>(defaults); });
    const auto stack = context.state(std::vector<NavigationEntry>{});
    const auto didNavigateToInitialPreview = context.state(false);
    // Closes the presentation that shows the catalogue.
    const DismissAction dismiss = context.environment().dismiss;

    if (fullscreen && initialPreviewName) {
        const auto found = firstTitled(model->previews(), *initialPreviewName);
        if (!found) return EmptyView();
        return AnyView(found->getView()).onAppear([model, preview = *found] { model->recordAccess(preview); });
    }

    // A pushed screen covers the list.
    if (!stack.get().empty()) {
        const NavigationEntry& top = stack.get().back();
        View destination = EmptyView();
        if (top.destination) {
            destination = *top.destination;
        } else {
            const auto& previews = model->previews();
            auto it = std::find_if(previews.begin(), previews.end(),
                                   [&](const DebugScreenPreview& p) { return p.key() == *top.pathValue; });
            if (it != previews.end()) {
                destination = AnyView(it->getView()).onAppear([model, preview = *it] { model->recordAccess(preview); });
            }
        }
        auto back = [stack] {
            auto entries = stack.get();
            if (!entries.empty()) entries.pop_back();
            stack.set(std::move(entries));
        };
        // A fresh identity per depth, so each pushed screen appears (and records its opening) anew.
        return pushedScreen(destination, back, context.environment().layoutDirection)
            .id(ViewID("pushed-" + std::to_string(stack.get().size())));
    }

    const bool searching = !model->searchText().empty();
    const auto& pinned = model->pinnedPreviewClassNames();
    std::vector<View> sections;
    auto rowsOf = [&](const std::vector<DebugScreenPreview>& previews, RowList list, bool allPinned) {
        std::size_t index = 0;
        std::vector<View> out;
        for (const auto& preview : previews) {
            const bool isPinned = allPinned || pinned.contains(preview.key());
            // Rows are told apart by key and position, so equal titles of different sections do not collide.
            out.push_back(View(PreviewRow{preview, list, isPinned, [model, preview] { model->togglePin(preview); },
                                          [model, preview] { model->recordAccess(preview); }})
                              .id(ViewID(preview.key() + "#" + std::to_string(index++))));
        }
        return out;
    };
    if (!searching) {
        if (auto previews = model->pinnedPreviews(); !previews.empty()) {
            sections.push_back(
                listSection(clearableHeader("Pinned", DebugPreviewsAccessibilityIdentifier::clearPinnedButton,
                                            [model] { model->setPinnedPreviewClassNames({}); }),
                            rowsOf(previews, RowList::pinned, true)));
        }
        if (auto previews = model->recentlyOpenedPreviews(); !previews.empty()) {
            sections.push_back(
                listSection(clearableHeader("Recents", DebugPreviewsAccessibilityIdentifier::clearRecentsButton,
                                            [model] { model->clearRecents(); }),
                            rowsOf(previews, RowList::recents, false)));
        }
    }
    for (const auto& section : model->sections()) {
        sections.push_back(
            View(listSection(Text(section.sectionName), rowsOf(section.previews, RowList::catalog, false)))
                .id(ViewID("section-" + section.sectionName)));
    }

    auto push = [stack](View destination) {
        auto entries = stack.get();
        entries.push_back({std::nullopt, std::move(destination)});
        stack.set(std::move(entries));
    };
    const auto initial = initialPreviewName;
    auto navigateToInitialPreview = [model, stack, didNavigateToInitialPreview, initial] {
        if (didNavigateToInitialPreview.get() || !initial) return;
        const auto found = firstTitled(model->previews(), *initial);
        if (!found) return;  // tried again the next time the list appears
        didNavigateToInitialPreview.set(true);
        auto entries = stack.get();
        entries.push_back({found->key(), std::nullopt});
        stack.set(std::move(entries));
    };

    const Binding<std::string> searchText([model] { return model->searchText(); },
                                          [model](std::string text) { model->setSearchText(std::move(text)); });
    std::optional<View> closeButton;
    if (showsCatalogDismissButton) {
        closeButton = Button([dismiss] { dismiss(); }, Image::systemName("xmark")
                                                           .font(Font::system(17, Font::Weight::semibold))
                                                           .foregroundColor(Color::blue()))
                          .accessibilityIdentifier(std::string(DebugPreviewsAccessibilityIdentifier::closeButton));
    }
    View list =
        ScrollView(VStack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 0}, std::move(sections))
                       .padding(EdgeSet::bottom(), 20)
                       .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::topLeading()}))
            .accessibilityIdentifier(std::string(DebugPreviewsAccessibilityIdentifier::catalogList));
    return VStack(
               VStackOptions{.spacing = 0},
               {navigationBar(closeButton),
                searchField(searchText, mainTableText("Search")).padding(EdgeInsets{0, 16, 8, 16}),
                list.frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top()})})
        .background(groupedBackground())
        .environment<NavigationPushKey>(push)
        .onAppear(navigateToInitialPreview);
}

}  // namespace DebugScreenPreviews
