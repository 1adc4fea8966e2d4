/*
 * Records drawing commands instead of drawing. Each fill, stroke or layer becomes a Command
 * holding the transform, clips, filters, opacity and blend mode in force at that moment, so a
 * state change affects only the commands after it. recordCanvas takes the laid-out size of a
 * canvas view and has its node run the renderer on a fresh context, then returns the commands.
 */
#include "DeclarativeUI/Canvas.h"

#include "DeclarativeUI/ViewRef.h"
#include "core/Leaves.h"

namespace DeclarativeUI {

// The command list sits behind a shared pointer, so a copied context has its own state but still
// records into the same drawing.
GraphicsContext::GraphicsContext(CGSize size) : size_(size), drawing_(std::make_shared<std::vector<Command>>()) {}

void GraphicsContext::translateBy(CGFloat x, CGFloat y) { transform_ = transform_.translatedBy(x, y); }
void GraphicsContext::scaleBy(CGFloat x, CGFloat y) { transform_ = transform_.scaledBy(x, y); }
void GraphicsContext::rotate(Angle angle) { transform_ = transform_.rotatedBy(angle.radians); }
// The new transform acts on points before the existing one, so it is read in the current
// coordinates.
void GraphicsContext::concatenate(const CGAffineTransform& t) { transform_ = t.concatenating(transform_); }
void GraphicsContext::addFilter(Filter filter) { filters_.push_back(std::move(filter)); }
// The path is transformed now, so a later translateBy does not move a clip that is already set.
void GraphicsContext::clip(const CGPath& path) { clips_.push_back(path.transformed(transform_)); }

GraphicsContext::Command GraphicsContext::record(Command::Kind kind) const {
    Command c;
    c.kind = kind;
    c.transform = transform_;
    c.opacity = opacity;
    c.blendMode = blendMode;
    c.filters = filters_;
    c.clips = clips_;
    return c;
}

void GraphicsContext::fill(const CGPath& path, const Shading& shading, FillStyle style) {
    Command c = record(Command::Kind::fill);
    c.path = path;
    c.shading = shading;
    c.fillStyle = style;
    drawing_->push_back(std::move(c));
}

void GraphicsContext::stroke(const CGPath& path, const Shading& shading, const StrokeStyle& style) {
    Command c = record(Command::Kind::stroke);
    c.path = path;
    c.shading = shading;
    c.strokeStyle = style;
    drawing_->push_back(std::move(c));
}

void GraphicsContext::stroke(const CGPath& path, const Shading& shading, CGFloat lineWidth) {
    stroke(path, shading, StrokeStyle{.lineWidth = lineWidth});
}

// The inner context takes over the transform and the clips but not the filters, opacity or blend
// mode. Those go on the layer command, so they apply to the layer as a whole and not again to each
// command inside it.
void GraphicsContext::drawLayer(const std::function<void(GraphicsContext&)>& content) {
    GraphicsContext inner(size_);
    inner.transform_ = transform_;
    inner.clips_ = clips_;
    if (content) content(inner);
    Command c = record(Command::Kind::layer);
    c.layer = std::move(*inner.drawing_);
    drawing_->push_back(std::move(c));
}

View Canvas(std::function<void(GraphicsContext&, CGSize)> renderer, CanvasOptions options) {
    return View(std::make_shared<detail::CanvasNode>(std::move(renderer), options));
}

// An empty list can mean that the view is no canvas, that it has no frame yet, or that its
// renderer drew nothing.
std::vector<GraphicsContext::Command> recordCanvas(const ViewRef& canvas) {
    auto* node = canvas.element().nodeAs<detail::CanvasNode>();
    const auto frame = canvas.frame(0);
    if (!node || !frame) return {};
    return node->record(frame->size);
}

// The pointer leads into the node and is valid only as long as the node lives; a view that is no
// canvas gives null.
const CanvasOptions* canvasOptions(const ViewRef& canvas) {
    auto* node = canvas.element().nodeAs<detail::CanvasNode>();
    return node ? &node->options : nullptr;
}

namespace detail {

// A canvas has no size of its own: it takes what is proposed, and only a missing dimension gets a
// default.
CGSize CanvasNode::sizeThatFits(const ProposedViewSize& p, const LeafContext&) const {
    return p.replacingUnspecifiedDimensions();
}

std::vector<GraphicsContext::Command> CanvasNode::record(CGSize size) const {
    GraphicsContext context(size);
    if (renderer) renderer(context, size);
    return context.commands();
}

}  // namespace detail
}  // namespace DeclarativeUI
