/*
 * Builds views by wrapping: a chained method leaves its receiver as it is and returns a new View
 * whose node holds the old view and one modifier. Most of them go through with, which stores the
 * modifier inside the node, while modified takes one that is already shared. Evaluation begins at
 * the outermost node, and the evaluator lets a modifier write to the environment before it
 * evaluates the content. Where two modifiers assign the same field, the inner one therefore writes
 * last and wins: v.font(a).font(b) is drawn with a.
 */
#include "DeclarativeUI/View.h"

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "core/Evaluator.h"
#include "core/Nodes.h"

namespace DeclarativeUI {

Modifier::~Modifier() = default;

// A default-constructed view still has a node, that of EmptyView, so code that evaluates it needs
// no null check.
View::View() : View(EmptyView()) {}

// For modifiers that are allocated on their own. The new node holds a copy of this View and shares
// the modifier, so the same modifier object can serve several views.
View View::modified(std::shared_ptr<const Modifier> modifier) const {
    return View(std::make_shared<detail::ModifiedNode>(*this, std::move(modifier)));
}

namespace {

// A view with one modifier of type M applied, the modifier held inline: the node and its modifier
// are one allocation instead of two. The elements the modifier is applied to keep it through a
// pointer that shares the node's ownership.
template <class M>
class InlineModifiedNode final : public ViewNode {
public:
    // The content is copied as a View, and the remaining arguments construct M in place, which is
    // why M needs no move or copy constructor here.
    template <class... Args>
    explicit InlineModifiedNode(const View& content, Args&&... args)
        : content_(content), modifier_(std::forward<Args>(args)...) {}
    // The name is the same for every M, so it does not tell which modifier was applied.
    std::string_view typeName() const override { return "ModifiedContent"; }
    // self must be the pointer that owns this node. The pointer made from it points at modifier_
    // but counts as an owner of the whole node, so the modifier's storage lasts as long as an
    // element refers to it.
    void evaluate(detail::Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override {
        evaluator.evaluateModified(content_, std::shared_ptr<const Modifier>(self, &modifier_));
    }

private:
    View content_;
    // Const because one modifier may be shared by several elements, for example when it is applied
    // to a group.
    const M modifier_;
};

// M is named by the caller and the arguments are forwarded unchanged, so strings, closures and
// views that the methods below pass with std::move are moved into the modifier, not copied.
template <class M, class... Args>
View with(const View& v, Args&&... args) {
    return View(std::make_shared<const InlineModifiedNode<M>>(v, std::forward<Args>(args)...));
}

}  // namespace

View View::frame(std::optional<CGFloat> width, std::optional<CGFloat> height, Alignment alignment) const {
    return with<FrameModifier>(*this, width, height, alignment);
}
View View::frame(const FlexibleFrame& frame) const { return with<FlexibleFrameModifier>(*this, frame); }
// The three padding overloads all reduce to one EdgeInsets and one modifier type. Here the length
// goes to all four edges: padding(8) is the same as insets of 8, 8, 8, 8.
View View::padding(CGFloat length) const {
    return with<PaddingModifier>(*this, EdgeInsets{length, length, length, length});
}
View View::padding(EdgeSet edges, CGFloat length) const {
    return with<PaddingModifier>(*this, EdgeInsets::on(edges, length));
}
View View::padding(const EdgeInsets& insets) const { return with<PaddingModifier>(*this, insets); }
View View::offset(CGFloat x, CGFloat y) const { return with<OffsetModifier>(*this, x, y); }
View View::position(CGFloat x, CGFloat y) const { return with<PositionModifier>(*this, x, y); }
View View::fixedSize(FixedAxes axes) const { return with<FixedSizeModifier>(*this, axes); }
View View::layoutPriority(double priority) const { return with<LayoutPriorityModifier>(*this, priority); }
View View::aspectRatio(std::optional<CGFloat> ratio, ContentMode mode) const {
    return with<AspectRatioModifier>(*this, ratio, mode);
}
// The second view is stored in the modifier and does not become a sibling of this one, so the
// surrounding container's list of children stays the same.
View View::overlay(View content, Alignment alignment) const {
    return with<OverlayModifier>(*this, std::move(content), alignment);
}
View View::background(View content, Alignment alignment) const {
    return with<BackgroundModifier>(*this, std::move(content), alignment);
}
View View::hidden() const { return with<HiddenModifier>(*this); }
View View::alignmentGuide(HorizontalAlignment guide, std::function<CGFloat(const ViewDimensions&)> compute) const {
    return with<AlignmentGuideModifier>(*this, guide, std::move(compute));
}
View View::alignmentGuide(VerticalAlignment guide, std::function<CGFloat(const ViewDimensions&)> compute) const {
    return with<AlignmentGuideModifier>(*this, guide, std::move(compute));
}
View View::ignoresSafeArea(SafeAreaRegions regions, EdgeSet edges) const {
    return with<IgnoresSafeAreaModifier>(*this, regions, edges);
}
View View::coordinateSpace(std::string name) const { return with<CoordinateSpaceModifier>(*this, std::move(name)); }

View View::clipped() const { return with<ClippedModifier>(*this); }
// The shape comes in by reference and evaluation happens later, so the modifier is given the
// result of share() instead of that reference.
View View::clipShape(const Shape& shape) const { return with<ClipShapeModifier>(*this, shape.share()); }
View View::clipShape(const Shape& shape, FillStyle style) const {
    return with<ClipShapeModifier>(*this, shape.share(), style);
}
View View::mask(View content, Alignment alignment) const {
    return with<MaskModifier>(*this, std::move(content), alignment);
}
View View::opacity(double value) const { return with<OpacityModifier>(*this, value); }
View View::scaleEffect(CGFloat x, CGFloat y, UnitPoint anchor) const {
    return with<ScaleEffectModifier>(*this, x, y, anchor);
}
View View::rotationEffect(Angle angle, UnitPoint anchor) const {
    return with<RotationEffectModifier>(*this, angle, anchor);
}
View View::blur(CGFloat radius, bool opaque) const { return with<BlurModifier>(*this, radius, opaque); }
View View::shadow(Color color, CGFloat radius, CGFloat x, CGFloat y) const {
    return with<ShadowModifier>(*this, color, radius, x, y);
}

View View::brightness(double amount) const { return with<BrightnessModifier>(*this, amount); }
View View::blendMode(BlendMode mode) const { return with<BlendModeModifier>(*this, mode); }

View View::font(std::optional<Font> font) const { return with<FontModifier>(*this, font); }
View View::fontWeight(Font::Weight weight) const { return with<FontWeightModifier>(*this, weight); }
// Writes the same environment field as fontWeight, so the inner call decides:
// v.fontWeight(w).bold() keeps w.
View View::bold() const { return with<FontWeightModifier>(*this, Font::Weight::bold); }
// An absent colour is written too. It clears a colour set further out instead of leaving that one
// in force.
View View::foregroundColor(std::optional<Color> color) const { return with<ForegroundColorModifier>(*this, color); }
View View::tint(std::optional<Color> color) const { return with<TintModifier>(*this, color); }
View View::lineLimit(std::optional<int> lines) const { return with<LineLimitModifier>(*this, lines); }
View View::minimumScaleFactor(double factor) const { return with<MinimumScaleFactorModifier>(*this, factor); }
View View::multilineTextAlignment(TextAlignment alignment) const {
    return with<MultilineTextAlignmentModifier>(*this, alignment);
}
View View::tracking(CGFloat tracking) const { return with<TrackingModifier>(*this, tracking); }
View View::typesettingLanguage(std::string language) const {
    return with<TypesettingLanguageModifier>(*this, std::move(language));
}
// There is no argument because the writer below can just switch the setting on; an enclosing use
// cannot be undone further in through this method.
View View::monospacedDigit() const { return with<MonospacedDigitModifier>(*this); }

View View::accessibilityIdentifier(std::string identifier) const {
    return with<AccessibilityIdentifierModifier>(*this, std::move(identifier));
}
View View::accessibilityLabel(std::string label) const {
    return with<AccessibilityLabelModifier>(*this, std::move(label));
}
View View::accessibilityValue(std::string value) const {
    return with<AccessibilityValueModifier>(*this, std::move(value));
}
View View::accessibilityHidden(bool hidden) const { return with<AccessibilityHiddenModifier>(*this, hidden); }
View View::accessibilityElement(AccessibilityChildBehavior children) const {
    return with<AccessibilityElementModifier>(*this, children);
}

View View::allowsHitTesting(bool enabled) const { return with<AllowsHitTestingModifier>(*this, enabled); }
View View::contentShape(const Shape& shape) const { return with<ContentShapeModifier>(*this, shape.share()); }
View View::disabled(bool disabled) const { return with<DisabledModifier>(*this, disabled); }
View View::onTapGesture(std::function<void()> action) const {
    return with<TapGestureModifier>(*this, std::move(action));
}

// Takes the style as a base pointer, so one function serves all style types. The style travels in
// the environment and reaches everything inside the view until a nearer style replaces it.
View detail::buttonStyleErased(const View& view, std::shared_ptr<const ButtonStyle> style) {
    return with<ButtonStyleModifier>(view, std::move(style));
}

View View::widgetURL(std::optional<std::string> url) const { return with<WidgetURLModifier>(*this, std::move(url)); }
View View::widgetAccentable(bool accentable) const { return with<WidgetAccentableModifier>(*this, accentable); }
View View::containerBackground(View content, ContainerBackgroundPlacement placement, Alignment alignment) const {
    return with<ContainerBackgroundModifier>(*this, std::move(content), placement, alignment);
}
View View::redacted(RedactionReasons reasons) const { return with<RedactedModifier>(*this, reasons); }
// Writes an empty set of reasons. Since the inner modifier writes last, this lifts the redaction
// for one part of a container that is itself redacted.
View View::unredacted() const { return with<RedactedModifier>(*this, RedactionReasons{}); }

// The evaluator appends '#' and the id's text to the identity used for the content. Component
// state is looked up by identity, so a new id gives the components inside fresh state.
View View::id(ViewID id) const { return with<IDModifier>(*this, std::move(id)); }
// The way to change fields that have no method of their own here. The function may run on each
// evaluation, so it should depend on nothing but what it captures and the values it is given.
View View::transformEnvironment(std::function<void(EnvironmentValues&)> transform) const {
    return with<EnvironmentModifier>(*this, "environment", std::move(transform));
}

View View::onAppear(std::function<void()> action) const { return with<OnAppearModifier>(*this, std::move(action)); }
View View::onDisappear(std::function<void()> action) const {
    return with<OnDisappearModifier>(*this, std::move(action));
}
// This form passes nullopt and the overload below passes a value, which is how the modifier tells
// a task without an id from one with an id.
View View::task(std::function<void(const Dispatch::CancellationToken&)> action) const {
    return with<TaskModifier>(*this, std::nullopt, std::move(action));
}
View View::task(ViewID id, std::function<void(const Dispatch::CancellationToken&)> action) const {
    return with<TaskModifier>(*this, std::move(id), std::move(action));
}

// std::any has no comparison of its own, so the caller supplies one. Both equal and action must
// expect the type that is stored in value.
View detail::onChangeErased(const View& view, std::any value, AnyEqual equal,
                            std::function<void(const std::any&, const std::any&)> action) {
    return view.modified(std::make_shared<const OnChangeModifier>(std::move(value), equal, std::move(action)));
}

// The value is filed under a type and not under a name, so two keys whose values have the same
// type do not collide.
View layoutValueErased(const View& view, std::type_index key, std::any value) {
    return view.modified(std::make_shared<const LayoutValueModifier>(key, std::move(value)));
}

// Environment writers.
void FontModifier::updateEnvironment(EnvironmentValues& e) const { e.font = font; }
// Assigns the optional itself, so nullopt replaces an inherited colour.
void ForegroundColorModifier::updateEnvironment(EnvironmentValues& e) const { e.foregroundColor = color; }
void TintModifier::updateEnvironment(EnvironmentValues& e) const { e.tint = color; }
void LineLimitModifier::updateEnvironment(EnvironmentValues& e) const { e.lineLimit = lines; }
void MinimumScaleFactorModifier::updateEnvironment(EnvironmentValues& e) const { e.minimumScaleFactor = factor; }
void MultilineTextAlignmentModifier::updateEnvironment(EnvironmentValues& e) const {
    e.multilineTextAlignment = alignment;
}
void TrackingModifier::updateEnvironment(EnvironmentValues& e) const { e.tracking = tracking; }
// Besides drawing, this field matters to component bodies: Context::textMeasurer reads it to
// measure text in the stated language.
void TypesettingLanguageModifier::updateEnvironment(EnvironmentValues& e) const { e.typesettingLanguage = language; }
void MonospacedDigitModifier::updateEnvironment(EnvironmentValues& e) const { e.monospacedDigit = true; }
void FontWeightModifier::updateEnvironment(EnvironmentValues& e) const { e.fontWeight = weight; }
// A disabled container disables everything inside; an inner `.disabled(false)` cannot re-enable it.
void DisabledModifier::updateEnvironment(EnvironmentValues& e) const { e.isEnabled = e.isEnabled && !disabled; }
// Stores the shared pointer, so views that read the style share one object.
void ButtonStyleModifier::updateEnvironment(EnvironmentValues& e) const { e.set<ButtonStyleKey>(style); }
// Replaces the inherited reasons and does not add to them. A nested redacted call must name every
// reason it wants to keep, and unredacted relies on this to clear them.
void RedactedModifier::updateEnvironment(EnvironmentValues& e) const { e.redactionReasons = reasons; }

}  // namespace DeclarativeUI
