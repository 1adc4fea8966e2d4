// FilterSelectionView: the UIKit bar of filter pills: one horizontally scrolling row of text
// capsules, of which at most one is selected. The host gives it items (an identifier and a text),
// listens to a delegate for selections, re-selections and drag starts, and chooses a background
// (a surface colour, a frosted tint or a chrome material) and a pill look.
//
// Loaded from the kit's nib "FilterSelectionView" (collection view, separator, toolbar outlet); its
// pills come from the nib "FilterSelectionItemCell". Main-thread only; the delegate is held weakly.
// Pill sizes are measured once per layout pass and property change and cached by identifier: text
// width + 16 on each side and the bar's height, or, with `dynamicallyUpdateItemWidth` off, one width
// for all (stretched to fill the row when they fit). Tapping the selected pill never clears it; the
// delegate decides whether it counts as a new selection.
//   auto bar = FilterSelectionView::make({0, 0, 375, 52});
//   bar->setItems({{"all", NSAttributedString("All")}, {"new", NSAttributedString("New")}});
//   bar->selectItem("all", false);
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "Foundation/NSAttributedString.h"
#include "UIKit/UICollectionView.h"
#include "UIKit/UICollectionViewFlowLayout.h"
#include "UIKit/UIVisualEffectView.h"
#include "VurizUI/UIKitViews/FilterSelectionItemCell.h"
#include "VurizUI/UIKitViews/ReusableView.h"

namespace VurizUI {

class FilterSelectionView;

// One pill: its identity (selection and sizes are keyed by it) and its text.
struct FilterSelectionViewItem {
    std::string id;
    Foundation::NSAttributedString text;
};

// What the bar tells its host.
class FilterSelectionViewDelegate {
public:
    virtual ~FilterSelectionViewDelegate() = default;
    // A pill was selected (or re-selected when `filterSelectionViewShouldReselect` agreed).
    virtual void filterSelectionViewDidSelect(FilterSelectionView& view, UIKit::UICollectionViewCell& cell,
                                              const FilterSelectionViewItem& item) = 0;
    // The selected pill was tapped again: returns whether that counts as a new selection.
    virtual bool filterSelectionViewShouldReselect(FilterSelectionView& view, const FilterSelectionViewItem& item) = 0;
    virtual void filterSelectionViewWillBeginDragging(FilterSelectionView& view) = 0;
};

class FilterSelectionView : public ReusableView,
                            public UIKit::UICollectionViewDataSource,
                            public UIKit::UICollectionViewDelegate,
                            public UIKit::UICollectionViewDelegateFlowLayout {
public:
    using FilterItem = FilterSelectionViewItem;

    // What the bar is drawn on.
    class Background {
    public:
        struct Surface {
            UIKit::UIColor color;
        };
        struct Frosted {
            UIKit::UIColor tint;
        };
        struct ChromeMaterial {};
        // The bar's own background colour.
        static Background surface(UIKit::UIColor color) { return {Surface{std::move(color)}}; }
        // A material blur with the tint at 60 % and a hairline at the bottom; hides the separator.
        static Background frosted(UIKit::UIColor tint) { return {Frosted{std::move(tint)}}; }
        // A chrome-material blur.
        static Background chromeMaterial() { return {ChromeMaterial{}}; }
        const Surface* asSurface() const { return std::get_if<Surface>(&value_); }
        const Frosted* asFrosted() const { return std::get_if<Frosted>(&value_); }
        bool isChromeMaterial() const { return std::holds_alternative<ChromeMaterial>(value_); }
        // Equal when the case is the same and any colours are equal.
        friend bool operator==(const Background& l, const Background& r);

    private:
        Background(std::variant<Surface, Frosted, ChromeMaterial> value) : value_(std::move(value)) {}  // NOLINT
        std::variant<Surface, Frosted, ChromeMaterial> value_;
    };

    static constexpr double defaultInset = 8;
    static constexpr double spaceSize = 8;

    // Makes the bar from its nib (the kit's nibs are registered on first use).
    static std::shared_ptr<FilterSelectionView> make(UIKit::CGRect frame = {});
    explicit FilterSelectionView(UIKit::CGRect frame = {}) : ReusableView(frame) {}
    std::string className() const override { return "FilterSelectionView"; }
    std::shared_ptr<Foundation::Bundle> nibBundle() const override;
    // Registers the kit's nibs of the bar and its pill in the kit's bundle (once per process).
    static void registerNibs();

    // Outlets the nib connects.
    std::shared_ptr<UIKit::UIView> toolbar;
    std::shared_ptr<UIKit::UICollectionView> collectionView;
    std::shared_ptr<UIKit::UIView> separatorView;

    void setDelegate(std::weak_ptr<FilterSelectionViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::vector<FilterItem>& items() const { return items_; }
    // Measures and reloads (the selection is not kept).
    void setItems(std::vector<FilterItem> items);
    const std::optional<FilterSelectionItemCell::ColorConfiguration>& itemColorConfiguration() const {
        return itemColorConfiguration_;
    }
    void setItemColorConfiguration(std::optional<FilterSelectionItemCell::ColorConfiguration> configuration);
    const std::optional<UIKit::UIEdgeInsets>& contentInset() const { return contentInset_; }
    void setContentInset(std::optional<UIKit::UIEdgeInsets> inset);
    bool dynamicallyUpdateItemWidth() const { return dynamicallyUpdateItemWidth_; }
    void setDynamicallyUpdateItemWidth(bool dynamic);
    bool usesV3PillStyling() const { return usesV3PillStyling_; }
    void setUsesV3PillStyling(bool uses);
    const Background& background() const { return background_; }
    void setBackground(Background background);
    const std::unordered_map<std::string, UIKit::CGSize>& itemSizes() const { return itemSizes_; }
    const std::shared_ptr<UIKit::UIVisualEffectView>& backgroundEffectView() const { return backgroundEffectView_; }

    std::optional<UIKit::UIColor> separatorColor() const;
    void setSeparatorColor(std::optional<UIKit::UIColor> color);
    // The bar's height, plus 24 points for the `v3Chips` look.
    UIKit::CGFloat requiredHeight() const;

    // Selects the first item with `id` (nothing when it is selected already) or clears the selection
    // when no item has it. Tells the delegate nothing.
    void selectItem(const std::string& withID, bool animated);
    // Reloads the pills and selects the first selected one again, without animation or scrolling.
    void reloadPreservingSelection();
    // Measures the pills and decides whether the row scrolls.
    void computeItemSizes();

    void didLoadContentView() override;

    // Collection view data source, delegate and flow layout.
    int numberOfItemsInSection(UIKit::UICollectionView& collectionView, int section) override;
    std::shared_ptr<UIKit::UICollectionViewCell> cellForItemAtIndexPath(UIKit::UICollectionView& collectionView,
                                                                        const UIKit::IndexPath& indexPath) override;
    bool shouldSelectItem(UIKit::UICollectionView& collectionView, const UIKit::IndexPath& indexPath) override;
    bool shouldDeselectItem(UIKit::UICollectionView& collectionView, const UIKit::IndexPath& indexPath) override;
    void didSelectItem(UIKit::UICollectionView& collectionView, const UIKit::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(UIKit::UICollectionView& collectionView) override;
    std::optional<UIKit::CGSize> sizeForItem(const UIKit::IndexPath& indexPath) const override;
    std::optional<UIKit::UIEdgeInsets> insetForSection(int section) const override;
    std::optional<UIKit::CGFloat> minimumLineSpacingForSection(int section) const override;
    std::optional<UIKit::CGFloat> minimumInteritemSpacingForSection(int section) const override;

protected:
    void layoutSubviews() override;

private:
    UIKit::UIEdgeInsets sectionInset() const;
    UIKit::CGSize pillSize(const Foundation::NSAttributedString& text) const;
    void installBackground();
    void makeBlurBackground(UIKit::UIBlurEffect::Style style, UIKit::CGFloat bottomOverhang);
    void reportSelection(const UIKit::IndexPath& indexPath);

    std::weak_ptr<FilterSelectionViewDelegate> delegate_;
    std::vector<FilterItem> items_;
    std::optional<FilterSelectionItemCell::ColorConfiguration> itemColorConfiguration_;
    std::optional<UIKit::UIEdgeInsets> contentInset_;
    bool dynamicallyUpdateItemWidth_ = true;
    bool usesV3PillStyling_ = false;
    Background background_ = Background::chromeMaterial();
    std::unordered_map<std::string, UIKit::CGSize> itemSizes_;
    std::shared_ptr<UIKit::UIVisualEffectView> backgroundEffectView_;
    bool hasInstalledBackground_ = false;
};

}  // namespace VurizUI
