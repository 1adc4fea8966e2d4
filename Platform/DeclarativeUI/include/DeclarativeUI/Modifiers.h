// The built-in modifiers as inspectable data. `View` members make them; tests read them back from
// an element (`ref.modifier<FrameModifier>()->width`). Each records exactly the arguments given.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <typeindex>
#include <variant>

#include "Dispatch/Cancellation.h"

#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

// ---- Layout -------------------------------------------------------------------------------------

struct FrameModifier final : Modifier {
    // An empty optional means no width was given, which is not the same as a recorded width of 0.
    // Test it before dereferencing; the height works the same way, so a frame may fix one axis and
    // leave the other open.
    std::optional<CGFloat> width;
    std::optional<CGFloat> height;
    Alignment alignment;
    FrameModifier(std::optional<CGFloat> w, std::optional<CGFloat> h, Alignment a)
        : width(w), height(h), alignment(a) {}
    std::string_view name() const override { return "frame"; }
    // The base class answers false here, which declares that the layout hooks do nothing. A
    // modifier that overrides either hook has to answer true as well, or its overrides contradict
    // what it reports.
    bool affectsLayout() const override { return true; }
    // Measures the modified view, while `placeSubviews` later works inside the bounds chosen for
    // it. The two have to agree on how the content is proposed and aligned, so change them
    // together.
    CGSize sizeThatFits(const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
    void placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
};

// Shares the name "frame" with `FrameModifier`, so `name()` cannot tell the two apart. Code that
// needs the fields has to look the modifier up by type.
struct FlexibleFrameModifier final : Modifier {
    FlexibleFrame frame;
    explicit FlexibleFrameModifier(FlexibleFrame f) : frame(f) {}
    std::string_view name() const override { return "frame"; }
    bool affectsLayout() const override { return true; }
    // Sees the proposal made to the framed view, which is not necessarily the one its content
    // gets; `contentProposal` gives the latter.
    CGSize sizeThatFits(const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
    void placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
    // Returns the proposal the content gets.
    ProposedViewSize contentProposal(const ProposedViewSize& p) const;
};

// Holds one resolved set of insets for all edges. Two paddings applied in a row are two separate
// records, since a modifier holds only its own arguments.
struct PaddingModifier final : Modifier {
    EdgeInsets insets;
    explicit PaddingModifier(EdgeInsets i) : insets(i) {}
    std::string_view name() const override { return "padding"; }
    bool affectsLayout() const override { return true; }
    // Needed because the inherited default reports the content's own size, which would leave no
    // room for the insets.
    CGSize sizeThatFits(const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
    void placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
};

// Moves the drawing (not the layout frame) by (x, y).
struct OffsetModifier final : Modifier {
    CGFloat x = 0;
    CGFloat y = 0;
    OffsetModifier(CGFloat x_, CGFloat y_) : x(x_), y(y_) {}
    std::string_view name() const override { return "offset"; }
    bool affectsLayout() const override { return true; }
    // Only placement is overridden. The size still comes from the base class, so a content 40 wide
    // with x = 10 is still reported as 40 wide, and neighbours are laid out as if it had not
    // moved.
    void placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
};

// Takes all offered space and puts the content's centre at (x, y).
struct PositionModifier final : Modifier {
    CGFloat x = 0;
    CGFloat y = 0;
    PositionModifier(CGFloat x_, CGFloat y_) : x(x_), y(y_) {}
    std::string_view name() const override { return "position"; }
    bool affectsLayout() const override { return true; }
    // Overridden, unlike in `OffsetModifier`, because the result is the offered space and not the
    // content's size. The content is then centred on the point inside that larger frame.
    CGSize sizeThatFits(const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
    void placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
};

// Needs both hooks: the size reported depends on which axes are fixed, and placement has to treat
// those same axes alike or the content would be placed at a size other than the one measured.
struct FixedSizeModifier final : Modifier {
    FixedAxes axes;
    explicit FixedSizeModifier(FixedAxes a) : axes(a) {}
    std::string_view name() const override { return "fixedSize"; }
    bool affectsLayout() const override { return true; }
    CGSize sizeThatFits(const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
    void placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
};

// Pure data: `affectsLayout` stays false and both hooks keep their defaults, so the priority does
// not change this view's own size. It matters only to a reader that compares it with the priority
// of other views.
struct LayoutPriorityModifier final : Modifier {
    double priority = 0;
    explicit LayoutPriorityModifier(double p) : priority(p) {}
    std::string_view name() const override { return "layoutPriority"; }
};

struct AspectRatioModifier final : Modifier {
    // Empty when the caller gave no ratio. Only `contentMode` is then set, so readers must check
    // before using the value.
    std::optional<CGFloat> ratio;
    ContentMode contentMode;
    AspectRatioModifier(std::optional<CGFloat> r, ContentMode m) : ratio(r), contentMode(m) {}
    std::string_view name() const override { return "aspectRatio"; }
    bool affectsLayout() const override { return true; }
    CGSize sizeThatFits(const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
    void placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
};

// Background and overlay: the attached view is proposed the content's size and aligned on it.
struct BackgroundModifier final : Modifier {
    // The attached view, not the view being modified. The modified one reaches the layout hooks as
    // `in.content`, while this one arrives through `in.attachments`.
    View content;
    Alignment alignment;
    BackgroundModifier(View c, Alignment a) : content(std::move(c)), alignment(a) {}
    std::string_view name() const override { return "background"; }
    // Builds a span of one element over the member itself, without a copy. The span is valid only
    // while this modifier is alive, and the attachment is at index 0 of the layout input.
    std::span<const View> attachments() const override { return {&content, 1}; }
    bool affectsLayout() const override { return true; }
    // `sizeThatFits` is not overridden, so the attached view cannot enlarge the result: behind a
    // content of 40 by 20, a background that wants 100 by 100 still leaves the reported size at 40
    // by 20.
    void placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
};

// Has the same fields and hooks as `BackgroundModifier` but stays a type of its own, so a lookup
// by type tells what is attached as an overlay from what is attached as a background.
struct OverlayModifier final : Modifier {
    View content;
    Alignment alignment;
    OverlayModifier(View c, Alignment a) : content(std::move(c)), alignment(a) {}
    std::string_view name() const override { return "overlay"; }
    std::span<const View> attachments() const override { return {&content, 1}; }
    bool affectsLayout() const override { return true; }
    void placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
};

// The mask is an attached view like a background, so it is evaluated and laid out too. It leaves
// the reported size at the content's, because only placement is overridden.
struct MaskModifier final : Modifier {
    View content;
    Alignment alignment;
    MaskModifier(View c, Alignment a) : content(std::move(c)), alignment(a) {}
    std::string_view name() const override { return "mask"; }
    std::span<const View> attachments() const override { return {&content, 1}; }
    bool affectsLayout() const override { return true; }
    void placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
};

struct ContainerBackgroundModifier final : Modifier {
    View content;
    // Says which container the background is meant for, which the other attaching modifiers have
    // no need to record. The alignment is kept apart from it.
    ContainerBackgroundPlacement placement;
    Alignment alignment;
    ContainerBackgroundModifier(View c, ContainerBackgroundPlacement p, Alignment a)
        : content(std::move(c)), placement(p), alignment(a) {}
    std::string_view name() const override { return "containerBackground"; }
    std::span<const View> attachments() const override { return {&content, 1}; }
    bool affectsLayout() const override { return true; }
    void placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
};

// Keeps the size; the content is neither drawn nor hit.
struct HiddenModifier final : Modifier {
    // No hook is overridden, and that is what keeps the size: measuring and placing go on as if
    // the modifier were absent. Leaving out the drawing and the hits is up to the code that finds
    // this record.
    std::string_view name() const override { return "hidden"; }
};

// Lets the content reach into the safe-area margins on some edges.
struct IgnoresSafeAreaModifier final : Modifier {
    SafeAreaRegions regions;
    // Works together with `regions`: one says which kinds of safe area are ignored, the other on
    // which sides.
    EdgeSet edges;
    IgnoresSafeAreaModifier(SafeAreaRegions r, EdgeSet e) : regions(r), edges(e) {}
    std::string_view name() const override { return "ignoresSafeArea"; }
    bool affectsLayout() const override { return true; }
    // Only placement changes, so the size reported for a proposal is still the content's. Any
    // reach into the margins comes from the frame given to the content here.
    void placeSubviews(const CGRect& b, const ProposedViewSize& p, const ModifierLayoutInput& in) const override;
};

// Moves one alignment guide of the content (read back through ViewDimensions).
struct AlignmentGuideModifier final : Modifier {
    // Holds exactly one guide, horizontal or vertical. Readers have to check which alternative is
    // present before taking it out, and moving guides on both axes takes two modifiers.
    std::variant<HorizontalAlignment, VerticalAlignment> guide;
    // Kept as a function because the guide's position may depend on the content's dimensions,
    // which are known only once it has been measured. Calling it while empty throws
    // `std::bad_function_call`.
    std::function<CGFloat(const ViewDimensions&)> compute;
    AlignmentGuideModifier(std::variant<HorizontalAlignment, VerticalAlignment> g,
                           std::function<CGFloat(const ViewDimensions&)> c)
        : guide(g), compute(std::move(c)) {}
    std::string_view name() const override { return "alignmentGuide"; }
};

struct CoordinateSpaceModifier final : Modifier {
    // Cannot be called `name`, since a class may not have a data member and a member function of
    // the same name, and `name()` is the override that returns the modifier's kind.
    std::string spaceName;
    explicit CoordinateSpaceModifier(std::string n) : spaceName(std::move(n)) {}
    std::string_view name() const override { return "coordinateSpace"; }
};

// ---- Drawing ------------------------------------------------------------------------------------

struct ClippedModifier final : Modifier {
    // Carries no data; finding the modifier on an element is the whole information.
    std::string_view name() const override { return "clipped"; }
};

struct ClipShapeModifier final : Modifier {
    // Shared ownership of a const shape: copying the pointer keeps the shape alive, and no holder
    // can change it through this pointer. The constructor does not check for null.
    std::shared_ptr<const Shape> shape;
    FillStyle style;
    explicit ClipShapeModifier(std::shared_ptr<const Shape> s, FillStyle f = {}) : shape(std::move(s)), style(f) {}
    std::string_view name() const override { return "clipShape"; }
};

struct OpacityModifier final : Modifier {
    // Stored as given, without clamping, so 1.5 is recorded as 1.5. The initialiser of 1 is not
    // what a reader sees, because the only constructor that takes a value replaces it.
    double opacity = 1;
    explicit OpacityModifier(double o) : opacity(o) {}
    std::string_view name() const override { return "opacity"; }
};

// Leaves the layout hooks alone: with x = 2, a content 40 wide still reports 40. Scaling changes
// the drawing around the anchor and not the room the view takes.
struct ScaleEffectModifier final : Modifier {
    CGFloat x = 1;
    CGFloat y = 1;
    UnitPoint anchor;
    ScaleEffectModifier(CGFloat x_, CGFloat y_, UnitPoint a) : x(x_), y(y_), anchor(a) {}
    std::string_view name() const override { return "scaleEffect"; }
};

struct RotationEffectModifier final : Modifier {
    Angle angle;
    // The point of the content that stays put while the rest turns. It is a fraction of the
    // content's size and not a distance in points, so it needs no change when the content is
    // resized.
    UnitPoint anchor;
    RotationEffectModifier(Angle a, UnitPoint u) : angle(a), anchor(u) {}
    std::string_view name() const override { return "rotationEffect"; }
};

// Radius and opacity flag are recorded together, and a radius of 0 is still a recorded modifier.
// Test the radius, not only the presence of the record.
struct BlurModifier final : Modifier {
    CGFloat radius = 0;
    bool opaque = false;
    BlurModifier(CGFloat r, bool o) : radius(r), opaque(o) {}
    std::string_view name() const override { return "blur"; }
};

// The offset (x, y) belongs to the shadow and not to the content. The layout hooks stay at their
// defaults, so the shadow adds nothing to the reported size.
struct ShadowModifier final : Modifier {
    Color color;
    CGFloat radius = 0;
    CGFloat x = 0;
    CGFloat y = 0;
    ShadowModifier(Color c, CGFloat r, CGFloat x_, CGFloat y_) : color(c), radius(r), x(x_), y(y_) {}
    std::string_view name() const override { return "shadow"; }
};

// Adds `amount` to each colour component of the content's drawing.
struct BrightnessModifier final : Modifier {
    // 0 changes nothing, and 0.2 takes a component of 0.5 to 0.7. The value is not limited here,
    // so a negative amount or a sum above 1 is left to the drawing code.
    double amount = 0;
    explicit BrightnessModifier(double a) : amount(a) {}
    std::string_view name() const override { return "brightness"; }
};

struct BlendModeModifier final : Modifier {
    BlendMode mode;
    explicit BlendModeModifier(BlendMode m) : mode(m) {}
    std::string_view name() const override { return "blendMode"; }
};

// Mirrors the drawing of the content in right-to-left layouts.
struct FlipsForRightToLeftModifier final : Modifier {
    // False is recorded too, so the presence of the modifier does not mean that mirroring is on;
    // read this field.
    bool enabled = true;
    explicit FlipsForRightToLeftModifier(bool e) : enabled(e) {}
    std::string_view name() const override { return "flipsForRightToLeftLayoutDirection"; }
};

// ---- Environment writers ------------------------------------------------------------------------

// Writes the environment for its content; `name()` tells which setter made it ("font", "environment").
struct EnvironmentModifier final : Modifier {
    // A view of text owned elsewhere, and `name()` hands it out again. The text must outlive the
    // modifier: a string literal does, while a temporary `std::string` would leave it dangling.
    std::string_view label;
    // Opaque to readers, who can run it but not ask which value it writes. That is why the writers
    // below keep their value in a typed field.
    std::function<void(EnvironmentValues&)> transform;
    EnvironmentModifier(std::string_view l, std::function<void(EnvironmentValues&)> t)
        : label(l), transform(std::move(t)) {}
    std::string_view name() const override { return label; }
    bool updatesEnvironment() const override { return true; }
    // Runs the function on the values passed in, changing them in place. There is no check for an
    // empty function, so a modifier built with one throws `std::bad_function_call` here.
    void updateEnvironment(EnvironmentValues& e) const override { transform(e); }
};

// The typed environment writers tests most often read.
struct FontModifier final : Modifier {
    std::optional<Font> font;
    explicit FontModifier(std::optional<Font> f) : font(f) {}
    std::string_view name() const override { return "font"; }
    // True even when `font` is empty, so `updateEnvironment` is called for a missing font as well
    // and has to handle that case.
    bool updatesEnvironment() const override { return true; }
    void updateEnvironment(EnvironmentValues& e) const override;
};

struct ForegroundColorModifier final : Modifier {
    // Keeps "no colour given" distinct from any real colour, including a fully transparent one.
    std::optional<Color> color;
    explicit ForegroundColorModifier(std::optional<Color> c) : color(c) {}
    std::string_view name() const override { return "foregroundColor"; }
    bool updatesEnvironment() const override { return true; }
    void updateEnvironment(EnvironmentValues& e) const override;
};

// Same shape as `ForegroundColorModifier`, but a separate type, so that reading back a tint cannot
// return a foreground colour.
struct TintModifier final : Modifier {
    std::optional<Color> color;
    explicit TintModifier(std::optional<Color> c) : color(c) {}
    std::string_view name() const override { return "tint"; }
    bool updatesEnvironment() const override { return true; }
    void updateEnvironment(EnvironmentValues& e) const override;
};

struct LineLimitModifier final : Modifier {
    // An empty optional stands for no number at all. The constructor does not check the range, so
    // 0 and negative counts are stored as they are.
    std::optional<int> lines;
    explicit LineLimitModifier(std::optional<int> l) : lines(l) {}
    std::string_view name() const override { return "lineLimit"; }
    bool updatesEnvironment() const override { return true; }
    void updateEnvironment(EnvironmentValues& e) const override;
};

struct MinimumScaleFactorModifier final : Modifier {
    // Recorded without clamping to the range 0 to 1. The value 1 allows no shrinking, because the
    // smallest scale then equals the full size.
    double factor = 1;
    explicit MinimumScaleFactorModifier(double f) : factor(f) {}
    std::string_view name() const override { return "minimumScaleFactor"; }
    bool updatesEnvironment() const override { return true; }
    void updateEnvironment(EnvironmentValues& e) const override;
};

struct MultilineTextAlignmentModifier final : Modifier {
    TextAlignment alignment;
    explicit MultilineTextAlignmentModifier(TextAlignment a) : alignment(a) {}
    std::string_view name() const override { return "multilineTextAlignment"; }
    bool updatesEnvironment() const override { return true; }
    void updateEnvironment(EnvironmentValues& e) const override;
};

struct TrackingModifier final : Modifier {
    // Extra space between characters: 0 adds none, and a negative value pulls them closer.
    CGFloat tracking = 0;
    explicit TrackingModifier(CGFloat t) : tracking(t) {}
    std::string_view name() const override { return "tracking"; }
    bool updatesEnvironment() const override { return true; }
    void updateEnvironment(EnvironmentValues& e) const override;
};

struct TypesettingLanguageModifier final : Modifier {
    // An owned copy of the language text, so unlike `EnvironmentModifier::label` it does not
    // depend on the caller's string staying alive.
    std::string language;
    explicit TypesettingLanguageModifier(std::string l) : language(std::move(l)) {}
    std::string_view name() const override { return "typesettingLanguage"; }
    bool updatesEnvironment() const override { return true; }
    void updateEnvironment(EnvironmentValues& e) const override;
};

// Has no field because there is nothing to choose: applying it is the request, and it can't be
// recorded as switched off.
struct MonospacedDigitModifier final : Modifier {
    std::string_view name() const override { return "monospacedDigit"; }
    bool updatesEnvironment() const override { return true; }
    void updateEnvironment(EnvironmentValues& e) const override;
};

// Records the weight alone, apart from the font, so a weight can be applied without naming a whole
// font. A test that looks for `FontModifier` will not find it.
struct FontWeightModifier final : Modifier {
    Font::Weight weight;
    explicit FontWeightModifier(Font::Weight w) : weight(w) {}
    std::string_view name() const override { return "fontWeight"; }
    bool updatesEnvironment() const override { return true; }
    void updateEnvironment(EnvironmentValues& e) const override;
};

struct DisabledModifier final : Modifier {
    // A record with false still reports that it updates the environment, so `updateEnvironment`
    // runs for both values. A test should read this field and not just look for the modifier.
    bool disabled = true;
    explicit DisabledModifier(bool d) : disabled(d) {}
    std::string_view name() const override { return "disabled"; }
    bool updatesEnvironment() const override { return true; }
    void updateEnvironment(EnvironmentValues& e) const override;
};

struct RedactedModifier final : Modifier {
    // A set of reasons and not a flag, so several can be in force at once and an empty set can be
    // recorded.
    RedactionReasons reasons;
    explicit RedactedModifier(RedactionReasons r) : reasons(r) {}
    std::string_view name() const override { return "redacted"; }
    bool updatesEnvironment() const override { return true; }
    void updateEnvironment(EnvironmentValues& e) const override;
};

// ---- Accessibility ------------------------------------------------------------------------------

struct AccessibilityIdentifierModifier final : Modifier {
    // Only recorded: the environment and layout hooks keep their defaults, so adding an identifier
    // does not change how the view is sized or what its content reads.
    std::string identifier;
    explicit AccessibilityIdentifierModifier(std::string i) : identifier(std::move(i)) {}
    std::string_view name() const override { return "accessibilityIdentifier"; }
};

struct AccessibilityLabelModifier final : Modifier {
    std::string label;
    explicit AccessibilityLabelModifier(std::string l) : label(std::move(l)) {}
    std::string_view name() const override { return "accessibilityLabel"; }
};

// Kept apart from the label so that a control's fixed description and its changing state can be
// set and read back separately.
struct AccessibilityValueModifier final : Modifier {
    std::string value;
    explicit AccessibilityValueModifier(std::string v) : value(std::move(v)) {}
    std::string_view name() const override { return "accessibilityValue"; }
};

struct AccessibilityHiddenModifier final : Modifier {
    // Independent of `HiddenModifier`: this one concerns accessibility only, and the record alone
    // does not say that the element is hidden, since false can be stored.
    bool hidden = true;
    explicit AccessibilityHiddenModifier(bool h) : hidden(h) {}
    std::string_view name() const override { return "accessibilityHidden"; }
};

struct AccessibilityElementModifier final : Modifier {
    AccessibilityChildBehavior children;
    explicit AccessibilityElementModifier(AccessibilityChildBehavior c) : children(c) {}
    std::string_view name() const override { return "accessibilityElement"; }
};

// ---- Interaction --------------------------------------------------------------------------------

struct AllowsHitTestingModifier final : Modifier {
    // False is the value that changes behaviour, so a reader must look at the field; the modifier
    // with true is also a valid record.
    bool enabled = true;
    explicit AllowsHitTestingModifier(bool e) : enabled(e) {}
    std::string_view name() const override { return "allowsHitTesting"; }
};

struct ContentShapeModifier final : Modifier {
    // The area for interaction, not for drawing: a view can be clipped to one shape and take hits
    // in another, which is why `ClipShapeModifier` is a separate type.
    std::shared_ptr<const Shape> shape;
    explicit ContentShapeModifier(std::shared_ptr<const Shape> s) : shape(std::move(s)) {}
    std::string_view name() const override { return "contentShape"; }
};

// Sets the button style of the buttons inside.
struct ButtonStyleModifier final : Modifier {
    std::shared_ptr<const ButtonStyle> style;
    explicit ButtonStyleModifier(std::shared_ptr<const ButtonStyle> s) : style(std::move(s)) {}
    std::string_view name() const override { return "buttonStyle"; }
    bool updatesEnvironment() const override { return true; }
    // Goes through the environment so that the style reaches buttons nested in the content without
    // each being modified. The shared pointer lets them all use one style object.
    void updateEnvironment(EnvironmentValues& e) const override;
};

struct TapGestureModifier final : Modifier {
    // Can be called through a const modifier, since the call operator of `std::function` is const.
    // The modifier stays unchanged even when the action alters state it has captured.
    std::function<void()> action;
    explicit TapGestureModifier(std::function<void()> a) : action(std::move(a)) {}
    std::string_view name() const override { return "onTapGesture"; }
};

// ---- Widgets ------------------------------------------------------------------------------------

struct WidgetURLModifier final : Modifier {
    // Text as the caller gave it, with no parsing or check that it forms a URL. The optional lets
    // "no URL" be recorded explicitly.
    std::optional<std::string> url;
    explicit WidgetURLModifier(std::optional<std::string> u) : url(std::move(u)) {}
    std::string_view name() const override { return "widgetURL"; }
};

struct WidgetAccentableModifier final : Modifier {
    bool accentable = true;
    explicit WidgetAccentableModifier(bool a) : accentable(a) {}
    std::string_view name() const override { return "widgetAccentable"; }
};

// ---- Identity, lifecycle, preferences, layout values ----------------------------------------------

struct IDModifier final : Modifier {
    // Holds the identity as a `ViewID` and not as the caller's own type, so identities made from
    // different types can be stored in the same field.
    ViewID id;
    explicit IDModifier(ViewID i) : id(std::move(i)) {}
    std::string_view name() const override { return "id"; }
};

struct OnAppearModifier final : Modifier {
    // Only stored here; building or copying the modifier does not run it. The code that tracks
    // when the view appears has to call it.
    std::function<void()> action;
    explicit OnAppearModifier(std::function<void()> a) : action(std::move(a)) {}
    std::string_view name() const override { return "onAppear"; }
};

struct OnDisappearModifier final : Modifier {
    std::function<void()> action;
    explicit OnDisappearModifier(std::function<void()> a) : action(std::move(a)) {}
    std::string_view name() const override { return "onDisappear"; }
};

struct OnChangeModifier final : Modifier {
    // The watched value with its type erased. `equal` and `action` must be made for that same
    // type, because both work on erased values and only the code that built the three together
    // knows what to cast them to.
    std::any value;
    // Carried along because `std::any` has no comparison of its own; without it, two recorded
    // values could not be tested for a change.
    detail::AnyEqual equal;
    std::function<void(const std::any&, const std::any&)> action;
    OnChangeModifier(std::any v, detail::AnyEqual e, std::function<void(const std::any&, const std::any&)> a)
        : value(std::move(v)), equal(e), action(std::move(a)) {}
    std::string_view name() const override { return "onChange"; }
};

struct TaskModifier final : Modifier {
    // Without an id, the task has no value of its own by which a reader could tell one run from
    // the next.
    std::optional<ViewID> id;
    // The token comes by const reference, so the action should not keep a reference or pointer to
    // it for work that goes on after the call returns.
    std::function<void(const Dispatch::CancellationToken&)> action;
    std::optional<TaskPriority> priority;  // none: the platform's default (TaskPriority is in Tasks.h)
    TaskModifier(std::optional<ViewID> i, std::function<void(const Dispatch::CancellationToken&)> a,
                 std::optional<TaskPriority> p = std::nullopt)
        : id(std::move(i)), action(std::move(a)), priority(p) {}
    std::string_view name() const override { return "task"; }
};

struct LayoutValueModifier final : Modifier {
    // The type that names the layout value, which is how values of different keys stay apart even
    // when they hold the same kind of data. It has no initialiser because `std::type_index` has no
    // default constructor.
    std::type_index key;
    // The reader has to cast this to the value type that belongs to `key`. The constructor takes
    // the two separately and does not check that they match.
    std::any value;
    LayoutValueModifier(std::type_index k, std::any v) : key(k), value(std::move(v)) {}
    std::string_view name() const override { return "layoutValue"; }
};

}  // namespace DeclarativeUI
