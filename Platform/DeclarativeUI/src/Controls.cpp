/*
 * Builds buttons, links and images, styles the buttons and measures the images. The Image methods
 * copy the data, change it and build a new node, so the image they start from stays as it was.
 * During evaluation a ButtonNode looks for a style in the environment; if there is one, label and
 * pressed state go to a StyledButtonNode, and the body made by the style takes the label's place.
 * Image sizes come from naturalSize, which layout and the fingerprint share.
 */
#include "DeclarativeUI/Controls.h"

#include <algorithm>

#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/Shapes.h"
#include "Foundation/Bundle.h"
#include "Foundation/Hashing.h"
#include "core/Evaluator.h"
#include "core/Leaves.h"

namespace DeclarativeUI {

View Button(std::function<void()> action, View label, std::any intent) {
    return View(std::make_shared<detail::ButtonNode>(std::move(action), std::move(label), std::move(intent)));
}

View Link(std::string destination, View label) {
    return View(std::make_shared<detail::LinkNode>(std::move(destination), std::move(label)));
}

// The base is built before the member, so the node gets its copy before data_ takes over the
// original. data_ is kept so that resizable and the like can start from it.
Image::Image(Data data) : View(std::make_shared<detail::ImageNode>(data)), data_(std::move(data)) {}

Image Image::named(std::string name, std::string bundlePath) {
    Data d;
    d.source = Data::Source::asset;
    d.name = std::move(name);
    d.bundlePath = std::move(bundlePath);
    return Image(std::move(d));
}

Image Image::systemName(std::string name) {
    Data d;
    d.source = Data::Source::systemSymbol;
    d.name = std::move(name);
    return Image(std::move(d));
}

Image Image::uiImage(UIKit::UIImage image) {
    Data d;
    d.source = Data::Source::bitmap;
    d.bitmap = std::move(image);
    return Image(std::move(d));
}

Image Image::resizable(EdgeInsets capInsets, ResizingMode mode) const {
    Data d = data_;
    d.isResizable = true;
    d.capInsets = capInsets;
    d.resizingMode = mode;
    return Image(std::move(d));
}

Image Image::renderingMode(TemplateRenderingMode mode) const {
    Data d = data_;
    d.renderingMode = mode;
    return Image(std::move(d));
}

Image Image::widgetAccentedRenderingMode(WidgetAccentedRenderingMode mode) const {
    Data d = data_;
    d.accentedRenderingMode = mode;
    return Image(std::move(d));
}

Image Image::naturalSize(CGSize size) const {
    Data d = data_;
    d.naturalSize = size;
    return Image(std::move(d));
}

ButtonStyle::~ButtonStyle() = default;

namespace {
// How much a pressed button's label fades in the built-in styles.
constexpr double kPressedOpacity = 0.7;
}  // namespace

View PlainButtonStyle::makeBody(const ButtonStyleConfiguration& c) const {
    return c.isPressed ? c.label.opacity(kPressedOpacity) : c.label;
}

View BorderedButtonStyle::makeBody(const ButtonStyleConfiguration& c, Context& context) const {
    const Color tint = context.environment().tint.value_or(Color::accentColor());
    // The order matters: padding comes before the background so that the fill covers the padded
    // area, and opacity comes last so that label and fill fade together.
    return c.label.foregroundColor(tint)
        .padding(EdgeInsets{7, 12, 7, 12})
        .background(View(RoundedRectangle(6).fill(tint.opacity(0.15))))
        .opacity(c.isPressed ? kPressedOpacity : 1);
}

View BorderedProminentButtonStyle::makeBody(const ButtonStyleConfiguration& c, Context& context) const {
    const Color tint = context.environment().tint.value_or(Color::accentColor());
    return c.label.foregroundColor(Color::white())
        .padding(EdgeInsets{7, 12, 7, 12})
        .background(View(RoundedRectangle(6).fill(tint)))
        .opacity(c.isPressed ? kPressedOpacity : 1);
}

namespace detail {

namespace {

// The body a button style makes for one button, evaluated like a component of the style's type.
class StyledButtonNode final : public ViewNode {
public:
    StyledButtonNode(std::shared_ptr<const ButtonStyle> style, ButtonStyleConfiguration configuration)
        : style_(std::move(style)), configuration_(std::move(configuration)) {}
    std::string_view typeName() const override { return style_->typeName(); }
    // Reports the type of the style and not of this wrapper, so that the evaluator treats the
    // style as the component.
    const std::type_info& componentType() const override { return style_->styleType(); }
    void evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override {
        evaluateComponent(evaluator, self, &StyledButtonNode::body);
    }

private:
    static View body(const ViewNode& node, Context& context) {
        // The cast relies on evaluate passing this very node as self together with this body
        // function.
        const auto& n = static_cast<const StyledButtonNode&>(node);
        return n.style_->makeBody(n.configuration_, context);
    }
    std::shared_ptr<const ButtonStyle> style_;
    ButtonStyleConfiguration configuration_;
};

}  // namespace

void ButtonNode::evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const {
    Element* e = evaluator.addElement(ElementKind::wrapper, self);
    // The label has to be the first child of the node, and the list must not be empty.
    const View& label = children.front().second;
    auto style = evaluator.environment().get<ButtonStyleKey>();
    // Without a style the label is evaluated as it is, and the pressed state has no influence on
    // it.
    if (!style) {
        evaluator.evaluateChild(e, label, "label");
        return;
    }
    // The pressed state is kept in the evaluator's memory under the element's identity and not in
    // the node, so the element has to be added before this lookup.
    const bool pressed = evaluator.memory().pressedButtons.contains(e->identity());
    evaluator.evaluateChild(
        e, View(std::make_shared<StyledButtonNode>(std::move(style), ButtonStyleConfiguration{label, pressed})),
        "style");
}

// A bitmap is handed back directly and a system symbol gives no image; only an asset needs
// loading.
std::optional<UIKit::UIImage> ImageNode::image() const {
    if (data.source == Image::Data::Source::bitmap) return data.bitmap;
    if (data.source != Image::Data::Source::asset) return std::nullopt;
    // Runs once per node even when several threads ask, and the result is kept, so later calls do
    // not look the asset up again.
    std::call_once(loaded_, [this] {
        std::filesystem::path bundle = data.bundlePath;
        if (bundle.empty()) {
            if (auto main = Foundation::Bundle::main()) bundle = main->bundlePath();
        }
        asset_ = UIKit::UIImage::named(data.name, bundle);
    });
    return asset_;
}

CGSize ImageNode::naturalSize(const LeafContext& context) const { return naturalSize(context.environment); }

// The first source that applies decides: an explicit size, then the loaded image, then the font
// for a symbol.
CGSize ImageNode::naturalSize(const EnvironmentValues& environment) const {
    if (data.naturalSize) return *data.naturalSize;
    if (auto i = image()) return i->size();
    if (data.source == Image::Data::Source::systemSymbol) {
        // Symbols scale with the font: a square of 1.2 × the point size.
        const Font font = environment.font.value_or(Font::body());
        // A 17 point font gives a square of 20.4.
        return {font.size() * 1.2, font.size() * 1.2};
    }
    // An asset that was not found takes no space unless naturalSize was set.
    return {0, 0};
}

// Covers only what sizeThatFits depends on besides the proposal. Two pictures of equal size give
// the same value, while a larger font changes that of a symbol without an explicit size.
std::size_t ImageNode::contentFingerprint(const EnvironmentValues& environment) const {
    const CGSize natural = naturalSize(environment);
    std::size_t seed = std::hash<CGFloat>{}(natural.width);
    Foundation::hashCombine(seed, std::hash<CGFloat>{}(natural.height));
    Foundation::hashCombine(seed, data.isResizable ? 1 : 0);
    return seed;
}

// A fixed image ignores the proposal. A resizable one takes each dimension on its own, without
// keeping its proportions: a natural 40 × 20 offered a width of 100 and no height becomes 100 ×
// 20.
CGSize ImageNode::sizeThatFits(const ProposedViewSize& p, const LeafContext& context) const {
    const CGSize natural = naturalSize(context);
    if (!data.isResizable) return natural;
    return {p.width.value_or(natural.width), p.height.value_or(natural.height)};
}

}  // namespace detail
}  // namespace DeclarativeUI
