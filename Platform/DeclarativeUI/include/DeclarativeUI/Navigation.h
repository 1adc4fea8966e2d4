// Navigation: stacks of pushed views with a navigation bar (title, toolbar items, search field,
// back button).
//
// A `NavigationStack` shows its root, then one level per value of its path (built by the
// `navigationDestination` registered for the value's type inside the stack), per view pushed by a
// `NavigationLink` with a destination, and per `navigationDestination(isPresented:)` whose binding
// reads true. Only the top level is laid out, so the levels below disappear while covered and
// appear again when it goes. Going back (`navigateBack`, the bar's back button, or `dismiss` in a
// pushed level) removes the top level: the path loses its last value, or the binding reads false.
//   NavigationStack(path.binding(), List(...).navigationDestination<std::string>(
//                       [](const std::string& key) { return PreviewScreen{key}; }))
//   NavigationLink(std::string("Buttons"), Text("Buttons"))
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/Presentation.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"
#include "DeclarativeUI/ViewID.h"

namespace DeclarativeUI {

class ViewHost;

enum class TitleDisplayMode {
    automatic,    // large at the root, inline when pushed
    inlineTitle,  // in the bar
    large,        // a large title under the bar
    inlineLarge,  // a large title in the bar row
};

// Where a toolbar item goes.
enum class ToolbarItemPlacement {
    automatic,  // trailing
    principal,  // the bar's centre, in place of the title
    topBarLeading,
    topBarTrailing,
    cancellationAction,  // leading
    confirmationAction,  // trailing
    primaryAction,       // trailing
    bottomBar,           // recorded; no bottom bar is drawn
    keyboard,            // recorded; no keyboard is drawn
};

struct ToolbarItem {
    ToolbarItemPlacement placement = ToolbarItemPlacement::automatic;
    View content;
    // Whether the item shares the bar's glass background (newer systems; recorded).
    Visibility sharedBackgroundVisibility = Visibility::automatic;
};

// Which bar `toolbar(visibility, bar)` shows or hides.
enum class ToolbarPlacement {
    automatic,
    navigationBar,
    tabBar,
    bottomBar,
};

enum class SearchFieldPlacement {
    automatic,
    toolbar,
    navigationBarDrawer,        // under the title, shown while scrolled to the top
    navigationBarDrawerAlways,  // under the title, always shown
};

// One value of a navigation path, erased, with the identity text its level is keyed by.
struct NavigationPathValue {
    std::any value;
    std::type_index type = typeid(void);
    std::string key;

    template <class T>
    static NavigationPathValue of(T v) {
        NavigationPathValue p;
        if constexpr (std::is_constructible_v<ViewID, const T&>) p.key = ViewID(v).text();
        p.type = typeid(T);
        p.value = std::move(v);
        return p;
    }
    // Values are told apart by type and identity text.
    friend bool operator==(const NavigationPathValue& a, const NavigationPathValue& b) {
        return a.type == b.type && a.key == b.key;
    }
};

namespace detail {
// A path binding with its values erased.
struct ErasedPath {
    std::function<std::vector<NavigationPathValue>()> get;
    std::function<void(std::vector<NavigationPathValue>)> set;
};
View makeNavigationStack(std::optional<ErasedPath> path, View root);

// What a stack tells the views of one of its levels (an environment key).
struct NavigationContext {
    std::function<void(NavigationPathValue)> pushValue;
    std::function<void(std::function<View()>)> pushView;
    std::size_t depth = 0;
};
struct NavigationContextKey {
    using Value = std::shared_ptr<const NavigationContext>;
    static Value defaultValue() { return nullptr; }
};
}  // namespace detail

// A stack that keeps its path itself.
View NavigationStack(View root);

// A stack whose path is the caller's: pushing appends to it, going back removes its last value.
template <class T>
View NavigationStack(Binding<std::vector<T>> path, View root) {
    detail::ErasedPath erased;
    erased.get = [path] {
        std::vector<NavigationPathValue> out;
        for (const T& v : path.get()) out.push_back(NavigationPathValue::of(v));
        return out;
    };
    erased.set = [path](std::vector<NavigationPathValue> values) {
        std::vector<T> out;
        for (const auto& v : values) {
            if (const T* t = std::any_cast<T>(&v.value)) out.push_back(*t);
        }
        path.set(std::move(out));
    };
    return detail::makeNavigationStack(std::move(erased), std::move(root));
}

namespace detail {
// The component a link is: a button that pushes when tapped.
struct NavigationLink {
    View label;
    std::function<View()> destination;
    std::optional<NavigationPathValue> value;
    View body(Context& context) const;
};
}  // namespace detail

// A button that pushes onto the enclosing stack: a view built when tapped, or a value of its path.
// Outside a stack it does nothing.
class NavigationLink : public View {
public:
    NavigationLink(std::function<View()> destination, View label)
        : View(detail::NavigationLink{std::move(label), std::move(destination), std::nullopt}) {}
    template <class T>
        requires(!std::is_invocable_v<T>)
    NavigationLink(T value, View label)
        : View(detail::NavigationLink{std::move(label), {}, NavigationPathValue::of(std::move(value))}) {}
};

// Goes back one level in the top-most stack of `host`; returns whether there was a level to leave.
bool navigateBack(ViewHost& host);

// ---- Modifiers ----------------------------------------------------------------------------------

struct NavigationDestinationModifier final : Modifier {
    // For path values of one type.
    std::type_index type = typeid(void);
    std::function<View(const std::any&)> build;
    // For `isPresented` destinations.
    std::optional<Binding<bool>> isPresented;
    std::function<View()> destination;
    std::string_view name() const override { return "navigationDestination"; }
};

struct NavigationTitleModifier final : Modifier {
    std::string title;
    explicit NavigationTitleModifier(std::string t) : title(std::move(t)) {}
    std::string_view name() const override { return "navigationTitle"; }
};

struct TitleDisplayModeModifier final : Modifier {
    TitleDisplayMode mode;
    explicit TitleDisplayModeModifier(TitleDisplayMode m) : mode(m) {}
    std::string_view name() const override { return "navigationBarTitleDisplayMode"; }
};

struct ToolbarModifier final : Modifier {
    std::vector<ToolbarItem> items;
    explicit ToolbarModifier(std::vector<ToolbarItem> i) : items(std::move(i)) {}
    std::string_view name() const override { return "toolbar"; }
};

struct ToolbarVisibilityModifier final : Modifier {
    Visibility visibility;
    ToolbarPlacement bar;
    ToolbarVisibilityModifier(Visibility v, ToolbarPlacement b) : visibility(v), bar(b) {}
    std::string_view name() const override { return "toolbarVisibility"; }
};

struct BackButtonHiddenModifier final : Modifier {
    bool hidden = true;
    explicit BackButtonHiddenModifier(bool h) : hidden(h) {}
    std::string_view name() const override { return "navigationBarBackButtonHidden"; }
};

struct SearchableModifier final : Modifier {
    Binding<std::string> text;
    SearchFieldPlacement placement;
    std::string prompt;
    SearchableModifier(Binding<std::string> t, SearchFieldPlacement p, std::string pr)
        : text(std::move(t)), placement(p), prompt(std::move(pr)) {}
    std::string_view name() const override { return "searchable"; }
};

template <class T>
View View::navigationDestination(std::function<View(const T&)> destination) const {
    auto m = std::make_shared<NavigationDestinationModifier>();
    m->type = typeid(T);
    m->build = [destination](const std::any& v) { return destination(std::any_cast<const T&>(v)); };
    return modified(std::move(m));
}

}  // namespace DeclarativeUI
