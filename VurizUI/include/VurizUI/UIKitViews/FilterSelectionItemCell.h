// FilterSelectionItemCell: one pill of the filter selection bar: a collection-view cell whose label
// is drawn as a capsule with state colours and a shadow, in the `legacy` or the `v3Chips` look.
//
// Made from the kit's nib "FilterSelectionItemCell" (label, its height and centre-Y constraints);
// main-thread only. `legacy` colours follow `colorConfiguration` by selection and draw the first
// layer of the state's shadow on the cell's own layer; `v3Chips` uses fixed colours and draws every
// outer layer of the small shadow token on layers of its own, only while selected. Shadow colours
// are resolved for the cell's appearance and redrawn when it changes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/CALayer.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UICollectionView.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "VurizDesignTokens/VurizShadow.h"

namespace VurizUI {

class FilterSelectionItemCell : public UIKit::UICollectionViewCell {
public:
    // The nib and the reuse identifier.
    static constexpr const char* nibName = "FilterSelectionItemCell";

    // The pill look.
    enum class PillStyle : unsigned char {
        legacy,   // regular 17, 34 points high, colours from the configuration
        v3Chips,  // medium 16, 44 points high 8 points low, fixed colours, stacked shadow when selected
    };

    // The colours and shadow of one state.
    struct ColorState {
        UIKit::UIColor text;
        UIKit::UIColor background;
        std::optional<VurizDesignTokens::VurizShadow> shadow;
    };
    struct ColorConfiguration {
        ColorState normal;
        ColorState selected;
        // Normal: secondary text on "custom-light-gray"; selected: label colour on the card colour
        // with the medium shadow token (made once).
        static const ColorConfiguration& defaultConfiguration();
    };

    // The label fonts of the two looks (made once); the bar measures pills with them.
    static const UIKit::UIFont& legacyFont();
    static const UIKit::UIFont& v3ChipFont();

    FilterSelectionItemCell();
    std::string className() const override { return "FilterSelectionItemCell"; }

    // Outlets the nib connects.
    std::shared_ptr<UIKit::UILabel> textLabel;
    std::shared_ptr<UIKit::NSLayoutConstraint> textLabelHeightConstraint;
    std::shared_ptr<UIKit::NSLayoutConstraint> textLabelCenterYConstraint;

    const ColorConfiguration& colorConfiguration() const { return colorConfiguration_; }
    // Re-applies the selection and the appearance with the new colours.
    void setColorConfiguration(ColorConfiguration configuration);
    PillStyle pillStyle() const { return pillStyle_; }
    // A different style changes the typography and the look.
    void setPillStyle(PillStyle style);
    const std::vector<std::shared_ptr<UIKit::CALayer>>& stackedShadowLayers() const { return stackedShadowLayers_; }

    void awakeFromNib() override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void traitCollectionDidChange(const std::optional<UIKit::UITraitCollection>& previous) override;

protected:
    void layoutSubviews() override;

private:
    void applyTypography();
    void updateAppearance();
    void applyV3ChipAppearance();
    void applyV3ChipColors(bool selected);
    void applyLegacyShadow(const std::optional<VurizDesignTokens::VurizShadow>& shadow);
    void applyStackedShadow(const std::optional<VurizDesignTokens::VurizShadow>& shadow);
    CoreGraphics::CGPath labelPath() const;

    ColorConfiguration colorConfiguration_;
    PillStyle pillStyle_ = PillStyle::legacy;
    std::vector<std::shared_ptr<UIKit::CALayer>> stackedShadowLayers_;
};

}  // namespace VurizUI
