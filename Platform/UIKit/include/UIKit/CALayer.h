// CALayer and its drawing subclasses: the tree of rectangles a view tree is drawn from.
//
// Every `UIView` owns one layer (made by its `makeLayer()`, so a view class may use a subclass) and
// keeps it in step: the view's frame, background colour, alpha, hidden flag, clipping and transform
// are the layer's. A view's layer holds its subviews' layers as sublayers, in subview order, and any
// layer added directly (a gradient inserted at index 0 draws below every subview). Layers are
// reference objects held by `std::shared_ptr`; a layer holds its sublayers and its mask strongly and
// its superlayer and its view weakly. Main-thread only. Colours are `UIColor`s, resolved for the
// appearance a renderer draws in. Animations added to a layer are recorded under their key (see
// CAAnimation.h); the model values stay as they were set.
//   auto gradient = std::make_shared<UIKit::CAGradientLayer>();
//   gradient->setColors({UIKit::UIColor::white(), UIKit::UIColor::black()});
//   view->layer()->insertSublayer(gradient, 0);
#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CoreGraphics/CGAffineTransform.h"
#include "CoreGraphics/CGGeometry.h"
#include "CoreGraphics/CGPath.h"
#include "UIKit/CAAnimation.h"
#include "UIKit/UIColor.h"

namespace UIKit {

// The shape of rounded corners.
enum class CALayerCornerCurve {
    circular,    // quarter circles
    continuous,  // a smoother curve that starts earlier along the edges
};

// A set of layer corners, in the layer's own (unflipped) terms: min-x/min-y is the top left.
struct CACornerMask {
    unsigned rawValue = 15;

    static constexpr CACornerMask layerMinXMinYCorner() { return {1}; }
    static constexpr CACornerMask layerMaxXMinYCorner() { return {2}; }
    static constexpr CACornerMask layerMinXMaxYCorner() { return {4}; }
    static constexpr CACornerMask layerMaxXMaxYCorner() { return {8}; }
    static constexpr CACornerMask all() { return {15}; }
    constexpr bool contains(CACornerMask other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr CACornerMask operator|(CACornerMask other) const { return {rawValue | other.rawValue}; }
    friend constexpr bool operator==(const CACornerMask&, const CACornerMask&) = default;
};

class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    CALayer();
    virtual ~CALayer();
    CALayer(const CALayer&) = delete;
    CALayer& operator=(const CALayer&) = delete;

    // Returns the class name shown in descriptions ("CALayer", "CAGradientLayer", ...).
    virtual std::string className() const { return "CALayer"; }

    // The frame in the superlayer's coordinates, before the transform (which acts around its centre).
    const CoreGraphics::CGRect& frame() const { return frame_; }
    void setFrame(const CoreGraphics::CGRect& frame) { frame_ = frame; }
    // Returns the layer's own rectangle: origin zero, the frame's size.
    CoreGraphics::CGRect bounds() const { return {{0, 0}, frame_.size}; }

    const std::optional<UIColor>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<UIColor> color) { backgroundColor_ = std::move(color); }
    double opacity() const { return opacity_; }
    void setOpacity(double opacity) { opacity_ = opacity; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    // Whether content and sublayers are clipped to the bounds (rounded by the corner radius).
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    CALayerCornerCurve cornerCurve() const { return cornerCurve_; }
    void setCornerCurve(CALayerCornerCurve curve) { cornerCurve_ = curve; }
    // Which corners the corner radius rounds (all by default).
    CACornerMask maskedCorners() const { return maskedCorners_; }
    void setMaskedCorners(CACornerMask corners) { maskedCorners_ = corners; }

    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    // The border colour; opaque black by default, as on the platform.
    const UIColor& borderColor() const { return borderColor_; }
    void setBorderColor(UIColor color) { borderColor_ = std::move(color); }

    // Shadow: drawn only while the opacity is above 0 (0 by default). The shape is the shadow path
    // when set, otherwise whatever the layer and its sublayers draw.
    const UIColor& shadowColor() const { return shadowColor_; }
    void setShadowColor(UIColor color) { shadowColor_ = std::move(color); }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity) { shadowOpacity_ = opacity; }
    // The offset, (0, -3) by default as on the platform.
    CoreGraphics::CGSize shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(CoreGraphics::CGSize offset) { shadowOffset_ = offset; }
    // The blur radius, 3 by default.
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius) { shadowRadius_ = radius; }
    const std::optional<CoreGraphics::CGPath>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<CoreGraphics::CGPath> path) { shadowPath_ = std::move(path); }

    // The transform, applied around the centre of the frame.
    const CoreGraphics::CGAffineTransform& affineTransform() const { return transform_; }
    void setAffineTransform(const CoreGraphics::CGAffineTransform& t) { transform_ = t; }
    // Pixels per point of the layer's own content (1 by default; recorded only).
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale) { contentsScale_ = scale; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // A layer whose alpha masks this one (its frame in this layer's coordinates); null when none.
    const std::shared_ptr<CALayer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<CALayer> mask) { mask_ = std::move(mask); }

    // Tree. Adding a layer takes it out of its former superlayer first, so re-adding a sublayer moves
    // it to the top without a duplicate.
    std::shared_ptr<CALayer> superlayer() const { return superlayer_.lock(); }
    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    // Inserts at `index` (clamped to the number of sublayers).
    void insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index);
    void insertSublayer(const std::shared_ptr<CALayer>& layer, const CALayer& below, bool above);
    void removeFromSuperlayer();

    // Key-value store for values other components attach to the layer.
    void setValue(std::any value, const std::string& key);
    // Returns the value stored under `key`, or an empty any.
    std::any value(const std::string& key) const;

    // Animations, kept under their key (an empty key gets a generated one); adding under a used key
    // replaces the animation there. The animation is copied, as on the platform.
    void add(const CAAnimation& animation, const std::string& key);
    // Returns the animation under `key`, or null.
    std::shared_ptr<const CAAnimation> animation(const std::string& key) const;
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    // Returns the keys of the running animations, in the order they were added.
    std::vector<std::string> animationKeys() const;
    // Returns the value the basic animations on `keyPath` show at media time `time` (the latest
    // added one wins); none when no animation of that key path is active then.
    std::optional<AnimatableValue> presentationValue(const std::string& keyPath, double time) const;

    // Returns the layer's debug text: class, frame and the state that differs from the defaults.
    std::string debugDescription() const;

private:
    CoreGraphics::CGRect frame_;
    std::optional<UIColor> backgroundColor_;
    double opacity_ = 1;
    bool hidden_ = false;
    bool masksToBounds_ = false;
    double cornerRadius_ = 0;
    CALayerCornerCurve cornerCurve_ = CALayerCornerCurve::circular;
    CACornerMask maskedCorners_;
    double borderWidth_ = 0;
    UIColor borderColor_;
    UIColor shadowColor_;
    double shadowOpacity_ = 0;
    CoreGraphics::CGSize shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    std::optional<CoreGraphics::CGPath> shadowPath_;
    CoreGraphics::CGAffineTransform transform_;
    double contentsScale_ = 1;
    std::string name_;
    std::shared_ptr<CALayer> mask_;
    std::weak_ptr<CALayer> superlayer_;
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    std::map<std::string, std::any> values_;
    std::vector<std::pair<std::string, std::shared_ptr<const CAAnimation>>> animations_;
    void finishAnimation(const std::string& key, const CAAnimation* animation);
    int nextAnimationKey_ = 0;
};

// A layer that fills its bounds with a linear gradient.
class CAGradientLayer : public CALayer {
public:
    std::string className() const override { return "CAGradientLayer"; }
    const std::vector<UIColor>& colors() const { return colors_; }
    void setColors(std::vector<UIColor> colors) { colors_ = std::move(colors); }
    // Stop locations 0...1, one per colour; none: evenly spaced.
    const std::optional<std::vector<double>>& locations() const { return locations_; }
    void setLocations(std::optional<std::vector<double>> locations) { locations_ = std::move(locations); }
    // Unit points in the layer's bounds; top centre to bottom centre by default.
    CoreGraphics::CGPoint startPoint() const { return startPoint_; }
    void setStartPoint(CoreGraphics::CGPoint p) { startPoint_ = p; }
    CoreGraphics::CGPoint endPoint() const { return endPoint_; }
    void setEndPoint(CoreGraphics::CGPoint p) { endPoint_ = p; }

private:
    std::vector<UIColor> colors_;
    std::optional<std::vector<double>> locations_;
    CoreGraphics::CGPoint startPoint_{0.5, 0};
    CoreGraphics::CGPoint endPoint_{0.5, 1};
};

// How a shape layer decides what is inside its path.
enum class CAShapeLayerFillRule {
    nonZero,  // the winding rule
    evenOdd,  // alternate crossings
};

// A layer that fills and strokes a path given in its own coordinates.
class CAShapeLayer : public CALayer {
public:
    std::string className() const override { return "CAShapeLayer"; }
    const std::optional<CoreGraphics::CGPath>& path() const { return path_; }
    void setPath(std::optional<CoreGraphics::CGPath> path) { path_ = std::move(path); }
    // The fill colour, opaque black by default; none: not filled.
    const std::optional<UIColor>& fillColor() const { return fillColor_; }
    void setFillColor(std::optional<UIColor> color) { fillColor_ = std::move(color); }
    // The stroke colour; none by default (not stroked).
    const std::optional<UIColor>& strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<UIColor> color) { strokeColor_ = std::move(color); }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    CoreGraphics::CGLineCap lineCap() const { return lineCap_; }
    void setLineCap(CoreGraphics::CGLineCap cap) { lineCap_ = cap; }
    CoreGraphics::CGLineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(CoreGraphics::CGLineJoin join) { lineJoin_ = join; }
    CAShapeLayerFillRule fillRule() const { return fillRule_; }
    void setFillRule(CAShapeLayerFillRule rule) { fillRule_ = rule; }
    // The part of the path stroked, 0...1 of its length (recorded; drawing strokes all of it).
    double strokeStart() const { return strokeStart_; }
    void setStrokeStart(double v) { strokeStart_ = v; }
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double v) { strokeEnd_ = v; }

private:
    std::optional<CoreGraphics::CGPath> path_;
    std::optional<UIColor> fillColor_ = UIColor::black();
    std::optional<UIColor> strokeColor_;
    double lineWidth_ = 1;
    CoreGraphics::CGLineCap lineCap_ = CoreGraphics::CGLineCap::butt;
    CoreGraphics::CGLineJoin lineJoin_ = CoreGraphics::CGLineJoin::miter;
    CAShapeLayerFillRule fillRule_ = CAShapeLayerFillRule::nonZero;
    double strokeStart_ = 0;
    double strokeEnd_ = 1;
};

}  // namespace UIKit
