// Leaf and control nodes (private): text, images, shapes, buttons and links.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DeclarativeUI/Canvas.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "core/Nodes.h"

namespace UIKit {
class UIView;
class UIViewController;
}  // namespace UIKit

namespace DeclarativeUI::detail {

// The resolved text attributes of a text element.
struct TextAttributes {
    Font font;
    CGFloat tracking = 0;
    std::optional<int> lineLimit;
    double minimumScaleFactor = 1;
};
TextAttributes textAttributes(const EnvironmentValues& environment);

class TextNode final : public LeafNode {
public:
    // A stretch of an attributed text with a look of its own, by UTF-8 byte offsets into `text`.
    struct StyledRun {
        std::size_t start = 0;
        std::size_t length = 0;
        std::optional<Font> font;
        std::optional<TextLineStyle> strikethrough;
        std::optional<Color> color;
    };
    TextNode(std::string text, std::optional<LocalizedStringKey> key, std::vector<StyledRun> runs = {})
        : text(std::move(text)), key(std::move(key)), runs(std::move(runs)) {}
    std::string_view typeName() const override { return "Text"; }
    void evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override;
    CGSize sizeThatFits(const ProposedViewSize& proposal, const LeafContext& context) const override;
    std::optional<std::pair<CGFloat, CGFloat>> baselines(CGSize size, const LeafContext& context) const override;
    std::size_t contentFingerprint(const EnvironmentValues& environment) const override;
    // Returns the measurement the text is drawn with at `size` (the font scaled as layout chose).
    struct Fitted {
        TextMeasurement measurement;
        double scale = 1;
    };
    Fitted fit(const ProposedViewSize& proposal, const LeafContext& context) const;
    // Returns the runs' own fonts for a measure request in `base` with the fonts scaled by `scale`; a
    // run in `base` itself needs none.
    std::vector<TextRunFont> runFonts(const Font& base, double scale) const;

    std::string text;  // resolved display text
    std::optional<LocalizedStringKey> key;
    std::vector<StyledRun> runs;  // empty for plain text
};

class ImageNode final : public LeafNode {
public:
    explicit ImageNode(Image::Data data) : data(std::move(data)) {}
    std::string_view typeName() const override { return "Image"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, const LeafContext& context) const override;
    CGSize naturalSize(const LeafContext& context) const;
    CGSize naturalSize(const EnvironmentValues& environment) const;
    std::size_t contentFingerprint(const EnvironmentValues& environment) const override;
    // Returns the platform image (an asset is loaded once, on first use).
    std::optional<UIKit::UIImage> image() const;
    Image::Data data;

private:
    mutable std::once_flag loaded_;
    mutable std::optional<UIKit::UIImage> asset_;
};

class ShapeNode final : public LeafNode {
public:
    enum class Paint { fill, stroke, strokeBorder };
    ShapeNode(std::shared_ptr<const Shape> shape, Paint paint, ShapeStyle style, FillStyle fillStyle,
              StrokeStyle strokeStyle)
        : shape(std::move(shape)),
          paint(paint),
          style(std::move(style)),
          fillStyle(fillStyle),
          strokeStyle(std::move(strokeStyle)) {}
    std::string_view typeName() const override;
    CGSize sizeThatFits(const ProposedViewSize& proposal, const LeafContext& context) const override;
    std::shared_ptr<const Shape> shape;
    Paint paint;
    ShapeStyle style;
    FillStyle fillStyle;
    StrokeStyle strokeStyle;
    // Set when the node stands for a Color or gradient view rather than a shape.
    std::string_view viewName;
};

// An immediate-mode drawing: takes the offered space and draws with its renderer.
class CanvasNode final : public LeafNode {
public:
    CanvasNode(std::function<void(GraphicsContext&, CGSize)> renderer, CanvasOptions options)
        : renderer(std::move(renderer)), options(options) {}
    std::string_view typeName() const override { return "Canvas"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, const LeafContext& context) const override;
    // Returns what the renderer draws at `size`.
    std::vector<GraphicsContext::Command> record(CGSize size) const;
    std::function<void(GraphicsContext&, CGSize)> renderer;
    CanvasOptions options;
};

class ButtonNode final : public WrapperNode {
public:
    ButtonNode(std::function<void()> action, View label, std::any intent)
        : WrapperNode("Button", {{"label", std::move(label)}}), action(std::move(action)), intent(std::move(intent)) {
        transparent = false;
    }
    // Evaluates the label, dressed by the button style in the environment.
    void evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override;
    std::function<void()> action;
    std::any intent;
};

class LinkNode final : public WrapperNode {
public:
    LinkNode(std::string destination, View label)
        : WrapperNode("Link", {{"label", std::move(label)}}), destination(std::move(destination)) {
        transparent = false;
    }
    std::string destination;
};

// A UIKit view shown by a representable: takes the offered space; the renderer draws the view (held
// weakly: the representable's state owns it) through the UIKit renderer. `controller` is the
// controller whose view it is (a controller representable's), else empty.
class HostedUIViewNode final : public LeafNode {
public:
    HostedUIViewNode(std::weak_ptr<UIKit::UIView> view, std::weak_ptr<UIKit::UIViewController> controller)
        : view(std::move(view)), controller(std::move(controller)) {}
    std::string_view typeName() const override { return "HostedUIView"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, const LeafContext& context) const override;
    std::weak_ptr<UIKit::UIView> view;
    std::weak_ptr<UIKit::UIViewController> controller;
};

}  // namespace DeclarativeUI::detail
