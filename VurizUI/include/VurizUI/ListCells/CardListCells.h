// The card rows of the kit's grouped UIKit lists. Each holds a card view that the list rounds by the
// row's place in its section, a separator between rows, and the 20 % grey highlight while the row is
// highlighted or selected (the later of the two calls wins).
//
// - `SUIHostingSectionListCell` hosts any declarative view in its card (made in code only).
// - `SettingsItemCell` shows an icon, a title, an optional subtitle and an optional "new" tag (from
//   the kit's nib "SettingsItemCell"; `registerCardListCellNibs()` registers it).
// Reference objects made with `std::make_shared` (or the nib); main-thread only.
//   auto cell = std::make_shared<SUIHostingSectionListCell>(UIKit::UITableViewCellStyle::defaultStyle, "Row");
//   cell->configure(DeclarativeUI::Text("Privacy"), brandBackground);
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "DeclarativeUI/UIHostingController.h"
#include "DeclarativeUI/View.h"
#include "Foundation/NSAttributedString.h"
#include "UIKit/CALayer.h"
#include "UIKit/NSCoder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableViewCell.h"
#include "VurizUI/Images/VIZImageResource.h"
#include "VurizUI/UIKitControls/InsetLabel.h"
#include "VurizUI/UIKitControls/ListItemCorners.h"
#include "VurizUI/UIKitControls/ListItemHighlighting.h"

namespace VurizUI {

// Registers the nib "SettingsItemCell" in the kit's bundle (once).
void registerCardListCellNibs();

class SUIHostingSectionListCell : public UIKit::UITableViewCell,
                                  public SectionListItem,
                                  public HighlightableItemProtocol {
public:
    // Makes the cell with its card in its content view.
    explicit SUIHostingSectionListCell(UIKit::UITableViewCellStyle style = UIKit::UITableViewCellStyle::defaultStyle,
                                       std::string reuseIdentifier = {});
    // Stops the program with "init(coder:) has not been implemented".
    explicit SUIHostingSectionListCell(const UIKit::NSCoder& coder);
    std::string className() const override { return "SUIHostingSectionListCell"; }

    std::shared_ptr<UIKit::UIView> cardView() const override { return cardView_; }
    std::shared_ptr<UIKit::CAShapeLayer> cardViewRoundCornersShapeLayer() const override { return cornersLayer_; }
    void setCardViewRoundCornersShapeLayer(std::shared_ptr<UIKit::CAShapeLayer> layer) override {
        cornersLayer_ = std::move(layer);
    }
    std::shared_ptr<UIKit::UIView> separatorView() const override { return separatorView_; }
    void setSeparatorView(std::shared_ptr<UIKit::UIView> view) override { separatorView_ = std::move(view); }
    std::shared_ptr<UIKit::UIView> highlightableView() const override { return cardView(); }
    const std::shared_ptr<DeclarativeUI::UIHostingController>& hostingController() const { return hostingController_; }

    // Hosts `view` in the card (replacing what it hosted) on a card of `backgroundColor`.
    void configure(DeclarativeUI::View view, UIKit::UIColor backgroundColor);
    // Lets the cell, its content, the card and the hosted view draw outside their bounds.
    void disableClipping();

    void prepareForReuse() override;
    void setHighlighted(bool highlighted, bool animated) override;
    void setSelected(bool selected, bool animated) override;

private:
    std::shared_ptr<UIKit::UIView> cardView_;
    std::shared_ptr<UIKit::UIView> separatorView_;
    std::shared_ptr<UIKit::CAShapeLayer> cornersLayer_;
    std::shared_ptr<DeclarativeUI::UIHostingController> hostingController_;
};

class SettingsItemCell : public UIKit::UITableViewCell, public SectionListItem, public HighlightableItemProtocol {
public:
    static constexpr const char* nibName = "SettingsItemCell";

    struct Model {
        std::optional<VIZImageResource> image;
        Foundation::NSAttributedString title;
        std::optional<Foundation::NSAttributedString> subtitle;
        bool showsNewBadge = false;

        // Keeps the texts as given.
        Model(std::optional<VIZImageResource> image, Foundation::NSAttributedString title,
              std::optional<Foundation::NSAttributedString> subtitle, bool showsNewBadge);
        // Plain texts become plain attributed texts.
        Model(std::optional<VIZImageResource> image, const std::string& title,
              const std::optional<std::string>& subtitle, bool showsNewBadge);
        // A present image becomes a resource of that image and no URL.
        Model(std::optional<UIKit::UIImage> image, const std::string& title, const std::optional<std::string>& subtitle,
              bool showsNewBadge);
    };

    using UITableViewCell::UITableViewCell;
    std::string className() const override { return "SettingsItemCell"; }

    // Outlets.
    std::weak_ptr<UIKit::UIView> cardViewOutlet;
    std::weak_ptr<UIKit::UIImageView> itemImageView;
    std::weak_ptr<UIKit::UILabel> titleLabel;
    std::weak_ptr<UIKit::UILabel> secondaryLabel;
    std::weak_ptr<InsetLabel> tagLabel;

    const std::optional<Model>& model() const { return model_; }
    // Shows the model (also when it is the same): icon, title, subtitle (hidden without one) and the
    // tag (hidden unless the model marks the item new); no model hides the icon and the tag and
    // clears the texts. A model shows the icon again after no model hid it.
    void setModel(std::optional<Model> model);

    std::shared_ptr<UIKit::UIView> cardView() const override { return cardViewOutlet.lock(); }
    std::shared_ptr<UIKit::CAShapeLayer> cardViewRoundCornersShapeLayer() const override { return cornersLayer_; }
    void setCardViewRoundCornersShapeLayer(std::shared_ptr<UIKit::CAShapeLayer> layer) override {
        cornersLayer_ = std::move(layer);
    }
    std::shared_ptr<UIKit::UIView> separatorView() const override { return separatorView_; }
    void setSeparatorView(std::shared_ptr<UIKit::UIView> view) override { separatorView_ = std::move(view); }
    std::shared_ptr<UIKit::UIView> highlightableView() const override { return cardView(); }

    void setHighlighted(bool highlighted, bool animated) override;
    void setSelected(bool selected, bool animated) override;

protected:
    void layoutSubviews() override;

private:
    std::optional<Model> model_;
    std::shared_ptr<UIKit::UIView> separatorView_;
    std::shared_ptr<UIKit::CAShapeLayer> cornersLayer_;
};

}  // namespace VurizUI
