// View: an immutable view value, and the members that wrap it in modifiers.
//
// A view is a cheap handle (shared, immutable node). Modifiers return a new view that holds the old
// one; nothing is laid out or drawn until a `ViewHost` evaluates it. A component is any type with a
// `body()` (or `body(Context&)`) returning a View; it converts to View implicitly:
//   struct Badge { std::string title;
//       View body(Context& ctx) const { return Text(title).padding(8).background(Color::blue()); } };
//   View v = VStack({Badge{"A"}, Text("B").font(Font::caption())});
#pragma once

#include <any>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/ViewID.h"

namespace DeclarativeUI {

class Context;
class Modifier;
enum class BlendMode;
struct FillStyle;
struct ViewDimensions;
class Shape;
class View;
struct Animation;
struct Transition;
struct Transaction;
template <class T>
class Binding;
struct PresentationDetent;
enum class Visibility;
enum class PresentationAdaptation;
enum class KeyboardShortcut;
enum class TitleDisplayMode;
struct ToolbarItem;
enum class ToolbarPlacement;
enum class SearchFieldPlacement;
template <class T>
class FocusState;
enum class SubmitLabel;
enum class KeyboardType;
enum class TextInputAutocapitalization;
enum class TaskPriority : int;
struct AccessibilityTraits;
enum class AccessibilityActionKind : int;
struct Glass;
struct NamespaceID;
enum class ScrollBounceBehavior : int;
}  // namespace DeclarativeUI

namespace Dispatch {
class CancellationToken;
}

namespace DeclarativeUI {

namespace detail {
class Evaluator;
}

// One node of a view value. Leaf, container and wrapper views derive from it; users write
// components instead.
class ViewNode {
public:
    virtual ~ViewNode();
    // Returns the name tests find the node by ("Text", "HStack", or a component's type name).
    virtual std::string_view typeName() const = 0;
    // Returns the C++ type a component node stands for (typeid(void) for built-in nodes).
    virtual const std::type_info& componentType() const { return typeid(void); }
    // Expands the node into the evaluated tree.
    virtual void evaluate(detail::Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const = 0;
};

template <class C>
concept Component = requires(const C& c, Context& ctx) {
    { c.body(ctx) } -> std::convertible_to<View>;
} || requires(const C& c) {
    { c.body() } -> std::convertible_to<View>;
};

// Whether `.fixedSize` fixes an axis.
struct FixedAxes {
    bool horizontal = true;
    bool vertical = true;
};

// A flexible frame: every bound is optional.
struct FlexibleFrame {
    std::optional<CGFloat> minWidth;
    std::optional<CGFloat> idealWidth;
    std::optional<CGFloat> maxWidth;
    std::optional<CGFloat> minHeight;
    std::optional<CGFloat> idealHeight;
    std::optional<CGFloat> maxHeight;
    Alignment alignment;
};

enum class ContentMode {
    fit,   // the whole content is visible
    fill,  // the content covers the whole frame
};

// How an accessibility element treats its children.
enum class AccessibilityChildBehavior {
    ignore,   // the element stands alone; children are hidden from accessibility
    combine,  // children's labels are merged into the element
    contain,  // the element is a container of its children
};

// Where a container background goes.
enum class ContainerBackgroundPlacement {
    widget,      // the widget's background
    navigation,  // a navigation container's background
};

class View {
public:
    // An empty view.
    View();
    // Wraps a node.
    explicit View(std::shared_ptr<const ViewNode> node) : node_(std::move(node)) {}
    // Wraps a component value.
    template <Component C>
    View(C component);  // NOLINT(implicit): components are views
    // A colour is a view that fills its frame.
    View(const Color& color);  // NOLINT(implicit)

    const ViewNode& node() const { return *node_; }
    const std::shared_ptr<const ViewNode>& nodePointer() const { return node_; }

    // Returns this view wrapped in `modifier`.
    View modified(std::shared_ptr<const Modifier> modifier) const;

    // Layout.
    View frame(std::optional<CGFloat> width, std::optional<CGFloat> height,
               Alignment alignment = Alignment::center()) const;
    View frame(const FlexibleFrame& frame) const;
    View padding(CGFloat length = 16) const;
    View padding(EdgeSet edges, CGFloat length = 16) const;
    View padding(const EdgeInsets& insets) const;
    View offset(CGFloat x, CGFloat y) const;
    View position(CGFloat x, CGFloat y) const;
    View fixedSize(FixedAxes axes = {}) const;
    View layoutPriority(double priority) const;
    View aspectRatio(std::optional<CGFloat> ratio, ContentMode mode) const;
    View scaledToFit() const { return aspectRatio(std::nullopt, ContentMode::fit); }
    View scaledToFill() const { return aspectRatio(std::nullopt, ContentMode::fill); }
    View overlay(View content, Alignment alignment = Alignment::center()) const;
    View background(View content, Alignment alignment = Alignment::center()) const;
    View hidden() const;
    View coordinateSpace(std::string name) const;
    // Extends the view's content into the host's safe-area margins on `edges`, where its frame reaches
    // the safe area's edge (the frame itself, and the layout around it, do not change).
    View ignoresSafeArea(SafeAreaRegions regions = SafeAreaRegions::all(), EdgeSet edges = EdgeSet::all()) const;
    // Moves an alignment guide of this view to the position `compute` returns from the view's
    // dimensions (stacks, frames and overlays align by it). ViewDimensions is in Layout.h.
    View alignmentGuide(HorizontalAlignment guide, std::function<CGFloat(const ViewDimensions&)> compute) const;
    View alignmentGuide(VerticalAlignment guide, std::function<CGFloat(const ViewDimensions&)> compute) const;

    // Drawing.
    View clipped() const;
    View clipShape(const Shape& shape) const;
    // Clips with the shape filled by `style`'s rule (even-odd cuts out inner subpaths).
    View clipShape(const Shape& shape, FillStyle style) const;
    View mask(View content, Alignment alignment = Alignment::center()) const;
    View opacity(double value) const;
    View scaleEffect(CGFloat x, CGFloat y, UnitPoint anchor = UnitPoint::center()) const;
    View scaleEffect(CGFloat s, UnitPoint anchor = UnitPoint::center()) const { return scaleEffect(s, s, anchor); }
    View rotationEffect(Angle angle, UnitPoint anchor = UnitPoint::center()) const;
    View blur(CGFloat radius, bool opaque = false) const;
    View shadow(Color color, CGFloat radius, CGFloat x = 0, CGFloat y = 0) const;
    // Adds `amount` (-1...1) to every colour component of the drawing.
    View brightness(double amount) const;
    // Combines the drawing with what lies below it by `mode` (BlendMode is defined in Paint.h).
    View blendMode(BlendMode mode) const;

    // Text and colour (flow down through the environment; inner settings win).
    View font(std::optional<Font> font) const;
    View fontWeight(Font::Weight weight) const;
    View bold() const;
    View foregroundColor(std::optional<Color> color) const;
    View foregroundStyle(Color color) const { return foregroundColor(color); }
    View tint(std::optional<Color> color) const;
    View lineLimit(std::optional<int> lines) const;
    View minimumScaleFactor(double factor) const;
    View multilineTextAlignment(TextAlignment alignment) const;
    View tracking(CGFloat tracking) const;
    View monospacedDigit() const;
    // The language the texts below are written in (BCP 47: "ja-JP", "zh-TW"), for text whose language
    // is not the interface language (a learner's sentence in the language being learnt); empty: the
    // interface language.
    View typesettingLanguage(std::string language) const;

    // Accessibility.
    View accessibilityIdentifier(std::string identifier) const;
    View accessibilityLabel(std::string label) const;
    View accessibilityValue(std::string value) const;
    View accessibilityHidden(bool hidden) const;
    View accessibilityElement(AccessibilityChildBehavior children = AccessibilityChildBehavior::ignore) const;
    // Traits, hints and actions (AccessibilityTraits and AccessibilityActionKind are in Accessibility.h).
    View accessibilityHint(std::string hint) const;
    View accessibilityAddTraits(AccessibilityTraits traits) const;
    View accessibilityRemoveTraits(AccessibilityTraits traits) const;
    View accessibilityAction(AccessibilityActionKind kind, std::function<void()> action) const;
    View accessibilityAction(std::string name, std::function<void()> action) const;
    // Mirrors the drawing of the view (not its layout) in right-to-left layouts.
    View flipsForRightToLeftLayoutDirection(bool enabled) const;

    // Newer-system modifiers, recorded (Availability.h): glass, scroll clipping and bouncing.
    View glassEffect(const Glass& glass, const Shape& shape) const;
    View glassEffectID(std::string id, NamespaceID ns) const;
    View scrollClipDisabled(bool disabled = true) const;
    View scrollBounceBehavior(ScrollBounceBehavior behavior, FixedAxes axes = {}) const;
    View scrollEdgeEffectHidden(bool hidden, EdgeSet edges) const;

    // Interaction.
    View allowsHitTesting(bool enabled) const;
    View contentShape(const Shape& shape) const;
    View disabled(bool disabled) const;
    View onTapGesture(std::function<void()> action) const;
    // Dresses every button inside with `style` (a ButtonStyle value type; defined in ButtonStyle.h).
    template <class S>
    View buttonStyle(S style) const;

    // Widgets.
    View widgetURL(std::optional<std::string> url) const;
    View widgetAccentable(bool accentable = true) const;
    View containerBackground(View content, ContainerBackgroundPlacement placement,
                             Alignment alignment = Alignment::center()) const;
    View redacted(RedactionReasons reasons) const;
    View unredacted() const;

    // Identity and environment.
    View id(ViewID id) const;
    View transformEnvironment(std::function<void(EnvironmentValues&)> transform) const;
    template <class Key, class V>
    View environment(V value) const;
    template <class T>
    View environmentObject(std::shared_ptr<T> object) const;

    // Lifecycle (actions run on the main queue).
    View onAppear(std::function<void()> action) const;
    View onDisappear(std::function<void()> action) const;
    template <class T>
    View onChange(const T& value, std::function<void(const T& oldValue, const T& newValue)> action) const;
    // Starts `action` when the view appears; its token is cancelled when the view disappears (or,
    // with an id, when the id changes and the task restarts).
    View task(std::function<void(const Dispatch::CancellationToken&)> action) const;
    View task(ViewID id, std::function<void(const Dispatch::CancellationToken&)> action) const;
    // The same with a priority (TaskPriority is in Tasks.h).
    View task(TaskPriority priority, std::function<void(const Dispatch::CancellationToken&)> action) const;
    View task(ViewID id, TaskPriority priority, std::function<void(const Dispatch::CancellationToken&)> action) const;

    // Preferences and layout values (templates defined in Preference.h and Layout.h).
    template <class Key>
    View preference(typename Key::Value value) const;
    template <class Key>
    View onPreferenceChange(std::function<void(const typename Key::Value&)> action) const;
    template <class Key>
    View layoutValue(typename Key::Value value) const;

    // Animation records (defined in Animation.h).
    template <class T>
    View animation(std::optional<Animation> animation, const T& value) const;
    View transition(const Transition& transition) const;
    // Changes the transaction of changes inside this view (for example, drops their animation).
    View transaction(std::function<void(Transaction&)> transform) const;

    // Presentations (Presentation.h). A PresentationHost shows them over this view while their
    // binding reads true, and plays the user's dismissals (which write false, then call onDismiss).
    View sheet(Binding<bool> isPresented, std::function<void()> onDismiss, std::function<View()> content) const;
    View fullScreenCover(Binding<bool> isPresented, std::function<void()> onDismiss,
                         std::function<View()> content) const;
    View popover(Binding<bool> isPresented, std::function<View()> content) const;
    // An alert: `actions` holds its buttons (roles by `Button(ButtonRole, ...)`), `message` its text.
    View alert(std::string title, Binding<bool> isPresented, View actions,
               std::optional<View> message = std::nullopt) const;
    View confirmationDialog(std::string title, Binding<bool> isPresented, Visibility titleVisibility, View actions,
                            std::optional<View> message = std::nullopt) const;
    // Sheet settings, applied to the presented content.
    View presentationDetents(std::vector<PresentationDetent> detents) const;
    View presentationDetents(std::vector<PresentationDetent> detents, Binding<PresentationDetent> selection) const;
    View presentationDragIndicator(Visibility visibility) const;
    View presentationCornerRadius(std::optional<CGFloat> radius) const;
    View presentationBackground(View background, Alignment alignment = Alignment::center()) const;
    View interactiveDismissDisabled(bool disabled = true) const;
    View presentationCompactAdaptation(PresentationAdaptation adaptation) const;
    View keyboardShortcut(KeyboardShortcut shortcut) const;

    // Navigation (Navigation.h), read by the enclosing NavigationStack.
    View navigationDestination(Binding<bool> isPresented, std::function<View()> destination) const;
    template <class T>
    View navigationDestination(std::function<View(const T&)> destination) const;
    View navigationTitle(std::string title) const;
    View navigationBarTitleDisplayMode(TitleDisplayMode mode) const;
    View toolbarTitleDisplayMode(TitleDisplayMode mode) const { return navigationBarTitleDisplayMode(mode); }
    View toolbar(std::vector<ToolbarItem> items) const;
    View toolbar(Visibility visibility, ToolbarPlacement bar) const;
    View navigationBarBackButtonHidden(bool hidden = true) const;
    View searchable(Binding<std::string> text, SearchFieldPlacement placement, std::string prompt = {}) const;

    // Text input (TextInput.h): focus, submit actions and the keyboard of the fields inside.
    template <class T>
    View focused(FocusState<T> state, T value) const;
    View focused(FocusState<bool> state) const;
    View onSubmit(std::function<void()> action) const;
    View submitLabel(SubmitLabel label) const;
    View keyboardType(KeyboardType type) const;
    View textContentType(std::optional<std::string> contentType) const;
    View textInputAutocapitalization(std::optional<TextInputAutocapitalization> capitalization) const;
    View autocorrectionDisabled(bool disabled = true) const;

    // Grid cells (Grid.h).
    View gridCellColumns(int count) const;
    View gridCellUnsizedAxes(FixedAxes axes = {}) const;
    View gridColumnAlignment(HorizontalAlignment alignment) const;
    View gridCellAnchor(UnitPoint anchor) const;
    // Shows `content` along one edge of the view's safe area (`edge` holds one edge; `alignment`
    // places it along that edge) and lays the view out in what is left, `spacing` apart (SafeAreaInset.h).
    View safeAreaInset(EdgeSet edge, View content, Alignment alignment = Alignment::center(),
                       std::optional<CGFloat> spacing = std::nullopt) const;
    // Anchor preferences and views built from a preference of the content (Preference.h).
    template <class Key, class A>
    View anchorPreference(A source, std::function<typename Key::Value(const typename A::AnchorType&)> transform) const;
    template <class Key>
    View backgroundPreferenceValue(std::function<View(const typename Key::Value&)> content,
                                   Alignment alignment = Alignment::center()) const;
    template <class Key>
    View overlayPreferenceValue(std::function<View(const typename Key::Value&)> content,
                                Alignment alignment = Alignment::center()) const;

    // Applies a custom modifier type M with `View body(View content, Context&)` (or without Context).
    template <class M>
    View modifier(M customModifier) const;

private:
    std::shared_ptr<const ViewNode> node_;
};

namespace detail {

using BodyFunction = View (*)(const ViewNode& node, Context& context);
// Evaluates a component: an element for it, then its body as the only child.
void evaluateComponent(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self, BodyFunction body);
// Returns the unqualified, demangled name of a type ("StreakCard").
std::string_view typeName(const std::type_info& type);

template <class C>
class ComponentNode final : public ViewNode {
public:
    explicit ComponentNode(C c) : component(std::move(c)) {}
    std::string_view typeName() const override { return detail::typeName(typeid(C)); }
    const std::type_info& componentType() const override { return typeid(C); }
    void evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override {
        evaluateComponent(evaluator, self, &ComponentNode::callBody);
    }
    static View callBody(const ViewNode& node, Context& context) {
        const C& c = static_cast<const ComponentNode&>(node).component;
        if constexpr (requires { c.body(context); }) {
            return View(c.body(context));
        } else {
            return View(c.body());
        }
    }
    C component;
};

// The content of a custom modifier (`view.modifier(M{})`), evaluated like a component.
template <class M>
struct ModifiedContent {
    M modifier;
    View content;
    View body(Context& context) const {
        if constexpr (requires { modifier.body(content, context); }) {
            return View(modifier.body(content, context));
        } else {
            return View(modifier.body(content));
        }
    }
};

using AnyEqual = bool (*)(const std::any&, const std::any&);
template <class T>
bool anyEqual(const std::any& a, const std::any& b) {
    return std::any_cast<const T&>(a) == std::any_cast<const T&>(b);
}
View onChangeErased(const View& view, std::any value, AnyEqual equal,
                    std::function<void(const std::any&, const std::any&)> action);

}  // namespace detail

template <Component C>
View::View(C component) : node_(std::make_shared<detail::ComponentNode<C>>(std::move(component))) {}

template <class M>
View View::modifier(M customModifier) const {
    return View(detail::ModifiedContent<M>{std::move(customModifier), *this});
}

template <class Key, class V>
View View::environment(V value) const {
    return transformEnvironment(
        [value = typename Key::Value(std::move(value))](EnvironmentValues& e) { e.template set<Key>(value); });
}

template <class T>
View View::environmentObject(std::shared_ptr<T> object) const {
    return transformEnvironment([object](EnvironmentValues& e) { e.template setObject<T>(object); });
}

template <class T>
View View::onChange(const T& value, std::function<void(const T& oldValue, const T& newValue)> action) const {
    return detail::onChangeErased(*this, std::any(value), &detail::anyEqual<T>,
                                  [action](const std::any& o, const std::any& n) {
                                      action(std::any_cast<const T&>(o), std::any_cast<const T&>(n));
                                  });
}

}  // namespace DeclarativeUI
