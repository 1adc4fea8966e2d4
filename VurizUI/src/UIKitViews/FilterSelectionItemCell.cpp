/*
 * Draws one filter pill as a collection view cell, in a legacy or a v3Chips style. Changes of
 * selection, colours and style lead to a repaint that animates the label's colours and sets the
 * shadow. The legacy shadow sits on the cell's own layer, the chip shadow on a stack of extra
 * sublayers, and each shadow method clears what the other one leaves, so a reused cell does not
 * collect shadows. Shadow outlines follow the label's frame, which is why layoutSubviews computes
 * them again.
 */
#include "VurizUI/UIKitViews/FilterSelectionItemCell.h"

#include <algorithm>

#include "UIKit/CAAnimation.h"
#include "UIKit/UIBezierPath.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/Text/UIFontExt.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {

namespace {

using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizShadow;

constexpr double filterPillAnimationDuration = 0.15;

}  // namespace

const FilterSelectionItemCell::ColorConfiguration& FilterSelectionItemCell::ColorConfiguration::defaultConfiguration() {
    static const ColorConfiguration configuration{
        .normal = {.text = VurizColor::light363C4ADarkD1D8E4Alt3().uiColor(),
                   .background = UIColorExt::kitColorNamed("custom-light-gray"),
                   .shadow = std::nullopt},
        .selected = {.text = UIKit::UIColor::label(),
                     .background = VurizColor::lightFFFFFFDark21252C().uiColor(),
                     .shadow = VurizShadow::token3()},
    };
    return configuration;
}

// FilterSelectionView measures pill widths with this font and v3ChipFont, so the font drawn here
// and the width reserved there stay in step.
const UIKit::UIFont& FilterSelectionItemCell::legacyFont() {
    static const UIKit::UIFont font = UIFontExt::textStyle(VurizDesignTokens::VurizTextStyle::regular17());
    return font;
}

const UIKit::UIFont& FilterSelectionItemCell::v3ChipFont() {
    static const UIKit::UIFont font = UIFontExt::textStyle(VurizDesignTokens::VurizTextStyle::medium16());
    return font;
}

FilterSelectionItemCell::FilterSelectionItemCell() : colorConfiguration_(ColorConfiguration::defaultConfiguration()) {}

void FilterSelectionItemCell::setColorConfiguration(ColorConfiguration configuration) {
    colorConfiguration_ = std::move(configuration);
    // Setting the flag to the value it already has repaints the cell with the new colours. In the
    // v3Chips style they are stored but not shown, as that style uses fixed colours.
    setSelected(isSelected());
}

void FilterSelectionItemCell::setPillStyle(PillStyle style) {
    // A reused cell that keeps its style skips the repaint and its animation. The first style
    // needs no call here because awakeFromNib sets its typography.
    if (style == pillStyle_) return;
    pillStyle_ = style;
    applyTypography();
    if (pillStyle_ == PillStyle::v3Chips) {
        applyV3ChipAppearance();
    } else {
        updateAppearance();
    }
}

void FilterSelectionItemCell::awakeFromNib() {
    UICollectionViewCell::awakeFromNib();
    applyTypography();
}

// Font, height and offset belong together: a chip is 44 points high and sits 8 points below the
// centre, a legacy pill is 34 high and centred. Outlets that are not connected are skipped.
void FilterSelectionItemCell::applyTypography() {
    const bool v3 = pillStyle_ == PillStyle::v3Chips;
    if (textLabel) textLabel->setFont(v3 ? v3ChipFont() : legacyFont());
    if (textLabelHeightConstraint) textLabelHeightConstraint->setConstant(v3 ? 44 : 34);
    if (textLabelCenterYConstraint) textLabelCenterYConstraint->setConstant(v3 ? 8 : 0);
}

void FilterSelectionItemCell::setSelected(bool selected) {
    // The base class goes first, because updateAppearance reads the new value back through
    // isSelected.
    UICollectionViewCell::setSelected(selected);
    updateAppearance();
}

void FilterSelectionItemCell::setHighlighted(bool highlighted) {
    UICollectionViewCell::setHighlighted(highlighted);
    const auto label = textLabel;
    if (!label) return;
    // Only an unselected pill dims while it is pressed; a selected one stays at full alpha.
    const double alpha = isHighlighted() && !isSelected() ? 0.6 : 1;
    UIKit::UIView::animate(filterPillAnimationDuration, [label, alpha] { label->setAlpha(alpha); });
}

void FilterSelectionItemCell::traitCollectionDidChange(const std::optional<UIKit::UITraitCollection>& previous) {
    UICollectionViewCell::traitCollectionDidChange(previous);
    if (!isSelected()) return;
    // A missing previous collection counts as a change, so the shadow is then resolved again.
    if (previous && previous->userInterfaceStyle == traitCollection().userInterfaceStyle) return;
    // Layer shadow colours are fixed colours: resolve them again for the new appearance.
    if (pillStyle_ == PillStyle::v3Chips) {
        applyStackedShadow(VurizShadow::token2());
    } else {
        applyLegacyShadow(colorConfiguration_.selected.shadow);
    }
}

void FilterSelectionItemCell::updateAppearance() {
    if (pillStyle_ == PillStyle::v3Chips) {
        applyV3ChipAppearance();
        return;
    }
    const ColorState& state = isSelected() ? colorConfiguration_.selected : colorConfiguration_.normal;
    if (const auto label = textLabel) {
        // Copied so that the animation block holds no reference into colorConfiguration_, which
        // may be replaced later.
        const UIKit::UIColor background = state.background;
        const UIKit::UIColor text = state.text;
        UIKit::UIView::animate(filterPillAnimationDuration, [label, background, text] {
            label->setBackgroundColor(background);
            label->setTextColor(text);
            // Clears the dimming that setHighlighted may have left behind.
            label->setAlpha(1);
        });
    }
    applyLegacyShadow(state.shadow);
}

void FilterSelectionItemCell::applyV3ChipAppearance() {
    const bool selected = isSelected();
    if (UIKit::UIView::areAnimationsEnabled()) {
        // The block holds the cell weakly, so a pending animation does not keep it alive.
        std::weak_ptr<UIKit::UIView> weakSelf = weak_from_this();
        UIKit::UIView::animate(filterPillAnimationDuration, [weakSelf, selected] {
            if (auto self = std::static_pointer_cast<FilterSelectionItemCell>(weakSelf.lock())) {
                self->applyV3ChipColors(selected);
            }
        });
    } else {
        applyV3ChipColors(selected);
    }
    applyStackedShadow(selected ? std::optional(VurizShadow::token2()) : std::nullopt);
}

void FilterSelectionItemCell::applyV3ChipColors(bool selected) {
    if (!textLabel) return;
    textLabel->setBackgroundColor(selected ? UIColorExt::paletteLightFFFFFFDarkFFFFFFAlt9Alias1()
                                           : UIColorExt::paletteLightD5DADFA35DarkD5DADFA10());
    textLabel->setTextColor(selected ? VurizColor::light090A0BDark090A0BAlt2().uiColor()
                                     : VurizColor::light626E82DarkB5C0D1Alt2().uiColor());
    textLabel->setAlpha(1);
}

void FilterSelectionItemCell::applyLegacyShadow(const std::optional<VurizShadow>& shadow) {
    for (const auto& layer : stackedShadowLayers_) layer->removeFromSuperlayer();
    stackedShadowLayers_.clear();
    if (!shadow || shadow->layers().empty()) {
        layer()->setShadowOpacity(0);
        return;
    }
    // Only the first layer: one layer can carry one shadow.
    const auto& first = shadow->layers().front();
    layer()->setShadowColor(first.color.uiColor().resolvedColor(traitCollection()));
    layer()->setShadowOffset({first.x, first.y});
    // Turns a blur and spread pair into one layer radius: blur 8 with spread 1 gives 5. A strongly
    // negative spread is held at 0, as with blur 8 and spread -10.
    layer()->setShadowRadius(std::max(0.0, first.blur * 0.5 + first.spread));
    layer()->setShadowOpacity(1);
}

void FilterSelectionItemCell::applyStackedShadow(const std::optional<VurizShadow>& shadow) {
    layer()->setShadowOpacity(0);
    for (const auto& layer : stackedShadowLayers_) layer->removeFromSuperlayer();
    stackedShadowLayers_.clear();
    if (!shadow) return;
    // The label's frame has to be settled before labelPath reads it.
    contentView()->layoutIfNeeded();
    const auto path = labelPath();
    const auto traits = traitCollection();
    UIKit::CATransaction::begin();
    // Turns off Core Animation's implicit animations, so the new shadows appear at once.
    UIKit::CATransaction::setDisableActions(true);
    for (const auto& layerSpec : shadow->layers()) {
        // A layer shadow falls outside its outline, so inset entries have no counterpart here and
        // are skipped.
        if (layerSpec.inset) continue;
        auto shadowLayer = std::make_shared<UIKit::CALayer>();
        shadowLayer->setContentsScale(traits.displayScale);
        shadowLayer->setShadowColor(layerSpec.color.uiColor().resolvedColor(traits));
        shadowLayer->setShadowOffset({layerSpec.x, layerSpec.y});
        shadowLayer->setShadowRadius(std::max(0.0, layerSpec.spread + layerSpec.blur * 0.5));
        shadowLayer->setShadowOpacity(1);
        // The layer has neither content nor a size, so this path alone gives the shadow its shape.
        shadowLayer->setShadowPath(path);
        // Inserting at index 0 puts each layer beneath the ones before it: the first entry ends up
        // on top of the stack, and all of them lie behind the cell's content.
        layer()->insertSublayer(shadowLayer, 0);
        stackedShadowLayers_.push_back(std::move(shadowLayer));
    }
    UIKit::CATransaction::commit();
    // The corner radius may still be out of date here; the coming layout pass sets it and renews
    // the paths.
    setNeedsLayout();
}

// The frame is in the content view's coordinates but is used in the cell's layer, which relies on
// both having the same origin. Without a label the path is empty.
CoreGraphics::CGPath FilterSelectionItemCell::labelPath() const {
    if (!textLabel) return UIKit::UIBezierPath::rect({}).cgPath();
    return UIKit::UIBezierPath::roundedRect(textLabel->frame(), textLabel->layer()->cornerRadius()).cgPath();
}

void FilterSelectionItemCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    // The shadow falls outside the cell and would be cut off if the layer clipped. The label clips
    // its own background instead.
    layer()->setMasksToBounds(false);
    // The label's frame comes from the content view's constraints: settle them first.
    contentView()->layoutIfNeeded();
    if (!textLabel) return;
    textLabel->layoutIfNeeded();
    const auto size = textLabel->bounds().size;
    // Must come before labelPath, which reads this radius. A label of 80 by 34 gets 17, so its
    // ends are half circles.
    textLabel->layer()->setCornerRadius(std::min(size.width, size.height) / 2);
    textLabel->layer()->setCornerCurve(UIKit::CALayerCornerCurve::circular);
    textLabel->layer()->setMasksToBounds(true);
    const auto path = labelPath();
    layer()->setShadowPath(path);
    if (stackedShadowLayers_.empty()) return;
    UIKit::CATransaction::begin();
    UIKit::CATransaction::setDisableActions(true);
    for (const auto& shadowLayer : stackedShadowLayers_) shadowLayer->setShadowPath(path);
    UIKit::CATransaction::commit();
}

}  // namespace VurizUI
