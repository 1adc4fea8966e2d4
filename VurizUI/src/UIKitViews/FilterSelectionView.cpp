/*
 * A horizontal bar of filter pills with at most one selected, which share the width evenly when
 * they fit and scroll when they don't. Its nibs are built in code and registered by make;
 * didLoadContentView then connects the bar as data source, delegate and layout delegate of its
 * collection view. Pill sizes are cached by item id in itemSizes_ and handed to the layout by
 * sizeForItem, and they are computed again on each layout pass because they depend on the bounds.
 * The selection lives in the collection view, and taps reach the bar's own delegate through
 * reportSelection.
 */
#include "VurizUI/UIKitViews/FilterSelectionView.h"

#include <algorithm>
#include <numeric>

#include "Foundation/Bundle.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINib.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/ResourceBundle.h"

namespace VurizUI {

namespace {

// Used both to register the nibs and to look them up, so the two sides agree on the bundle.
std::shared_ptr<Foundation::Bundle> filterSelectionKitBundle() {
    return Foundation::Bundle::atPath(BundleExt::vurizUI().bundlePath());
}

// The bar's nib: the collection view over the whole bar, the separator along its bottom, and the
// toolbar outlet.
std::vector<std::shared_ptr<UIKit::UIView>> filterSelectionBarNib(const UIKit::NibOwner& owner) {
    auto content = std::make_shared<UIKit::UIView>();
    auto toolbar = std::make_shared<UIKit::UIView>();
    toolbar->setHidden(true);
    auto layout = std::make_shared<UIKit::UICollectionViewFlowLayout>();
    auto collection = std::make_shared<UIKit::UICollectionView>(UIKit::CGRect{}, layout);
    collection->setShowsHorizontalScrollIndicator(false);
    auto separator = std::make_shared<UIKit::UIView>();
    separator->setBackgroundColor(ColorResource::customSeparator().uiColor());
    // Added from back to front: the separator has to come after the collection view to be drawn
    // over its bottom edge.
    for (const auto& view : {toolbar, std::static_pointer_cast<UIKit::UIView>(collection), separator}) {
        content->addSubview(view);
        // Without this the constraints derived from the frame would conflict with the ones
        // activated below.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    UIKit::NSLayoutConstraint::activate({
        collection->leadingAnchor().constraint(content->leadingAnchor()),
        collection->trailingAnchor().constraint(content->trailingAnchor()),
        collection->topAnchor().constraint(content->topAnchor()),
        collection->bottomAnchor().constraint(content->bottomAnchor()),
        separator->leadingAnchor().constraint(content->leadingAnchor()),
        separator->trailingAnchor().constraint(content->trailingAnchor()),
        separator->bottomAnchor().constraint(content->bottomAnchor()),
        separator->heightAnchor().constraintEqualToConstant(0.5),
        toolbar->leadingAnchor().constraint(content->leadingAnchor()),
        toolbar->topAnchor().constraint(content->topAnchor()),
    });
    // The outlets are filled only for an owner of this type. Another owner still gets the content
    // view back, but nothing is connected.
    if (auto bar = owner.as<FilterSelectionView>()) {
        bar->toolbar = toolbar;
        bar->collectionView = collection;
        bar->separatorView = separator;
    }
    return {content};
}

// The pill's nib: the cell with its label across the content, 34 points high, centred vertically.
std::vector<std::shared_ptr<UIKit::UIView>> filterSelectionPillNib(const UIKit::NibOwner&) {
    auto cell = std::make_shared<FilterSelectionItemCell>();
    auto label = std::make_shared<UIKit::UILabel>();
    label->setTextAlignment(UIKit::NSTextAlignment::center);
    const auto& content = cell->contentView();
    content->addSubview(label);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Height and centre are kept as outlets because applyTypography changes their constants when
    // the pill style changes. The starting values are those of the legacy style.
    auto height = label->heightAnchor().constraintEqualToConstant(34);
    auto centerY = label->centerYAnchor().constraint(content->centerYAnchor());
    UIKit::NSLayoutConstraint::activate({
        label->leadingAnchor().constraint(content->leadingAnchor()),
        label->trailingAnchor().constraint(content->trailingAnchor()),
        height,
        centerY,
    });
    cell->textLabel = label;
    cell->textLabelHeightConstraint = height;
    cell->textLabelCenterYConstraint = centerY;
    return {cell};
}

}  // namespace

bool operator==(const FilterSelectionView::Background& l, const FilterSelectionView::Background& r) {
    if (const auto* a = l.asSurface()) return r.asSurface() && a->color == r.asSurface()->color;
    if (const auto* a = l.asFrosted()) return r.asFrosted() && a->tint == r.asFrosted()->tint;
    // Reached only when the left side is neither a surface nor frosted. The remaining kind carries
    // no values, so the kind alone decides.
    return r.isChromeMaterial();
}

void FilterSelectionView::registerNibs() {
    // The static initialiser runs once per process, even with several threads calling, so make can
    // call this every time.
    static const bool registered = [] {
        const auto bundle = filterSelectionKitBundle();
        UIKit::UINib::registerNib("FilterSelectionView", bundle, filterSelectionBarNib);
        UIKit::UINib::registerNib(FilterSelectionItemCell::nibName, bundle, filterSelectionPillNib);
        return true;
    }();
    (void)registered;
}

std::shared_ptr<FilterSelectionView> FilterSelectionView::make(UIKit::CGRect frame) {
    // Has to come first, so that both nibs can be found by name once the view starts loading its
    // content.
    registerNibs();
    return ReusableView::make<FilterSelectionView>(frame);
}

std::shared_ptr<Foundation::Bundle> FilterSelectionView::nibBundle() const { return filterSelectionKitBundle(); }

void FilterSelectionView::didLoadContentView() {
    setBackgroundColor(UIKit::UIColor::clear());
    if (!collectionView) return;
    collectionView->setBackgroundColor(UIKit::UIColor::clear());
    collectionView->registerNib(UIKit::UINib::nibWithName(FilterSelectionItemCell::nibName, filterSelectionKitBundle()),
                                FilterSelectionItemCell::nibName);
    // Needs an owning shared pointer, which does not exist yet inside a constructor, so the wiring
    // is done here.
    const auto self = std::static_pointer_cast<FilterSelectionView>(shared_from_this());
    collectionView->setDataSource(std::static_pointer_cast<UIKit::UICollectionViewDataSource>(self));
    collectionView->setDelegate(std::static_pointer_cast<UIKit::UICollectionViewDelegate>(self));
    if (auto flow =
            std::dynamic_pointer_cast<UIKit::UICollectionViewFlowLayout>(collectionView->collectionViewLayout())) {
        flow->setDelegate(std::static_pointer_cast<const UIKit::UICollectionViewDelegateFlowLayout>(self));
    }
    // One selection at most is kept by the delegate methods, not by the collection view.
    collectionView->setAllowsMultipleSelection(true);
}

void FilterSelectionView::setItems(std::vector<FilterItem> items) {
    items_ = std::move(items);
    // The sizes must be ready before the reload, as the layout asks for them through sizeForItem.
    // Reloading drops the selection, and here it is not restored, since the old index may now
    // belong to another item.
    computeItemSizes();
    if (collectionView) collectionView->reloadData();
}

void FilterSelectionView::setItemColorConfiguration(
    std::optional<FilterSelectionItemCell::ColorConfiguration> configuration) {
    itemColorConfiguration_ = std::move(configuration);
    reloadPreservingSelection();
}

void FilterSelectionView::setContentInset(std::optional<UIKit::UIEdgeInsets> inset) {
    // Setting an equal inset costs neither a new measurement nor a reload.
    if (inset == contentInset_) return;
    contentInset_ = inset;
    computeItemSizes();
    reloadPreservingSelection();
}

void FilterSelectionView::setDynamicallyUpdateItemWidth(bool dynamic) {
    dynamicallyUpdateItemWidth_ = dynamic;
    computeItemSizes();
}

void FilterSelectionView::setUsesV3PillStyling(bool uses) {
    if (uses == usesV3PillStyling_) return;
    usesV3PillStyling_ = uses;
    reloadPreservingSelection();
}

void FilterSelectionView::setBackground(Background background) {
    if (background == background_) return;
    background_ = std::move(background);
    installBackground();
}

std::optional<UIKit::UIColor> FilterSelectionView::separatorColor() const {
    return separatorView ? separatorView->backgroundColor() : std::nullopt;
}

void FilterSelectionView::setSeparatorColor(std::optional<UIKit::UIColor> color) {
    if (separatorView) separatorView->setBackgroundColor(std::move(color));
}

// Chips need 24 points more than the current height: a bar 60 points high asks for 84.
UIKit::CGFloat FilterSelectionView::requiredHeight() const {
    return bounds().size.height + (usesV3PillStyling_ ? 24 : 0);
}

// Read by both computeItemSizes and the layout callback, so the widths are worked out with the
// same inset that the layout applies.
UIKit::UIEdgeInsets FilterSelectionView::sectionInset() const {
    return contentInset_.value_or(UIKit::UIEdgeInsets{0, defaultInset, 0, defaultInset});
}

UIKit::CGSize FilterSelectionView::pillSize(const Foundation::NSAttributedString& text) const {
    Foundation::NSMutableAttributedString measured(text);
    // The font is forced over the whole text, on a copy, so that the measurement matches the font
    // the cell draws with.
    measured.addAttribute(
        std::string(Foundation::NSAttributedStringKey::font),
        usesV3PillStyling_ ? FilterSelectionItemCell::v3ChipFont() : FilterSelectionItemCell::legacyFont(),
        {0, measured.length()});
    UIKit::UILabel label;
    label.setAttributedText(measured);
    // The limit is far larger than any real label, so the text is measured without wrapping.
    const UIKit::CGSize size = label.sizeThatFits({1.0e6, 1.0e6});
    // Adds 16 points on each side of the text, so 50 points of text make a pill 82 wide. The
    // height is the bar's own, not the text's.
    return {size.width + 16 + 16, bounds().size.height};
}

void FilterSelectionView::computeItemSizes() {
    std::unordered_map<std::string, UIKit::CGSize> sizes;
    // Keyed by id: items that share an id share one entry, and the last one measured wins.
    for (const auto& item : items_) sizes[item.id] = pillSize(item.text);
    const UIKit::UIEdgeInsets inset = sectionInset();
    const UIKit::CGFloat horizontalInset = inset.left + inset.right;
    const auto count = static_cast<UIKit::CGFloat>(sizes.size());
    if (!dynamicallyUpdateItemWidth_ && !sizes.empty()) {
        // The widest pill, the first found winning a tie.
        UIKit::CGSize widest{-1, 0};
        for (const auto& item : items_) {
            const UIKit::CGSize size = sizes.at(item.id);
            if (size.width > widest.width) widest = size;
        }
        // What remains for the pills after the gaps and insets. With bounds 390, insets of 16 on
        // both sides, a spacing of 8 and three pills, this is 390 - 16 - 32 = 342.
        const UIKit::CGFloat available = bounds().size.width - (count - 1) * spaceSize - horizontalInset;
        // Continuing with 342: if the widest pill is 100, three need 300, which fits, so each is
        // stretched to 114. If it is 120, they need 360, so each becomes 120 and the bar has to
        // scroll.
        if (widest.width * static_cast<UIKit::CGFloat>(items_.size()) < available && !items_.empty()) {
            const UIKit::CGFloat width = available / static_cast<UIKit::CGFloat>(items_.size());
            for (const auto& item : items_) sizes[item.id] = {width, widest.height};
        } else {
            for (auto& [id, size] : sizes) size = widest;
        }
    }
    itemSizes_ = std::move(sizes);
    UIKit::CGFloat total = 0;
    for (const auto& [id, size] : itemSizes_) total += size.width;
    const auto stored = static_cast<UIKit::CGFloat>(itemSizes_.size());
    if (collectionView) {
        // Scrolling is on only if insets, gaps and pills together exceed the bar. Three pills of
        // 120 with 16 of gaps and 32 of insets make 408, which is more than 390.
        collectionView->setScrollEnabled(bounds().size.width < horizontalInset + (stored - 1) * spaceSize + total);
    }
}

void FilterSelectionView::layoutSubviews() {
    ReusableView::layoutSubviews();
    // Installs the starting background on the first layout if setBackground has not done so yet.
    if (!hasInstalledBackground_) installBackground();
    // Neither the bar nor the collection view clips, so the pills' shadows can extend past the
    // edges.
    layer()->setMasksToBounds(false);
    if (!collectionView) return;
    collectionView->layer()->setMasksToBounds(false);
    // Must run before the layout is invalidated, so that the flow layout picks up sizes for the
    // current bounds.
    computeItemSizes();
    const auto flow =
        std::dynamic_pointer_cast<UIKit::UICollectionViewFlowLayout>(collectionView->collectionViewLayout());
    if (flow) flow->invalidateLayout();
    collectionView->setNeedsLayout();
    // Forces the layout now, because contentWidth below has to reflect the new sizes.
    collectionView->layoutIfNeeded();
    if (traitCollection().horizontalSizeClass == UIKit::UIUserInterfaceSizeClass::regular && flow) {
        // Centres the pills in a regular width: 800 points with 500 of content leave 150 on each
        // side. When little or nothing is left over, as with 790 of content, the side stays at 8.
        const UIKit::CGFloat side = std::max((collectionView->bounds().size.width - flow->contentWidth()) * 0.5, 8.0);
        collectionView->setContentInset({0, side, 0, side});
    } else {
        collectionView->setContentInset({});
    }
}

void FilterSelectionView::installBackground() {
    hasInstalledBackground_ = true;
    // The old blur view goes first, so repeated changes do not stack one on another. The
    // background colour is cleared for the same reason, as only the surface kind sets one.
    if (backgroundEffectView_) backgroundEffectView_->removeFromSuperview();
    backgroundEffectView_.reset();
    UIView::setBackgroundColor(UIKit::UIColor::clear());
    if (const auto* surface = background_.asSurface()) {
        UIView::setBackgroundColor(surface->color);
    } else if (const auto* frosted = background_.asFrosted()) {
        // The frosted background draws its own hairline at its lower edge, so the nib's separator
        // would be a second line.
        if (separatorView) separatorView->setHidden(true);
        // This call sets backgroundEffectView_, which the next line relies on. The blur reaches 8
        // points below the bar, and the hairline pinned to its bottom goes with it.
        makeBlurBackground(UIKit::UIBlurEffect::Style::systemMaterial, 8);
        const auto& blurContent = backgroundEffectView_->contentView();
        auto fill = std::make_shared<UIKit::UIView>();
        fill->setBackgroundColor(frosted->tint.withAlphaComponent(0.6));
        auto hairline = std::make_shared<UIKit::UIView>();
        hairline->setBackgroundColor(UIKit::UIColor::label().withAlphaComponent(0.05));
        for (const auto& view : {fill, hairline}) {
            blurContent->addSubview(view);
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
        }
        UIKit::NSLayoutConstraint::activate({
            fill->leadingAnchor().constraint(blurContent->leadingAnchor()),
            fill->trailingAnchor().constraint(blurContent->trailingAnchor()),
            fill->topAnchor().constraint(blurContent->topAnchor()),
            fill->bottomAnchor().constraint(blurContent->bottomAnchor()),
            hairline->heightAnchor().constraintEqualToConstant(0.67),
            hairline->bottomAnchor().constraint(blurContent->bottomAnchor()),
            hairline->leadingAnchor().constraint(blurContent->leadingAnchor()),
            hairline->trailingAnchor().constraint(blurContent->trailingAnchor()),
        });
    } else {
        makeBlurBackground(UIKit::UIBlurEffect::Style::systemChromeMaterial, 0);
    }
}

void FilterSelectionView::makeBlurBackground(UIKit::UIBlurEffect::Style style, UIKit::CGFloat bottomOverhang) {
    auto blur = std::make_shared<UIKit::UIVisualEffectView>(UIKit::UIBlurEffect(style));
    blur->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Index 0 puts the blur behind the pills and the separator.
    insertSubview(blur, 0);
    UIKit::NSLayoutConstraint::activate({
        blur->topAnchor().constraint(topAnchor()),
        blur->leadingAnchor().constraint(leadingAnchor()),
        blur->trailingAnchor().constraint(trailingAnchor()),
        blur->bottomAnchor().constraint(bottomAnchor(), bottomOverhang),
    });
    backgroundEffectView_ = std::move(blur);
}

void FilterSelectionView::reloadPreservingSelection() {
    if (!collectionView) return;
    // Read before the reload, which clears the selection. Restoring by index is right only while
    // the items stay the same, so callers must not have changed them. The first path is enough
    // because at most one pill is selected.
    const auto selected = collectionView->indexPathsForSelectedItems();
    collectionView->reloadData();
    if (!selected.empty()) {
        collectionView->selectItem(selected.front(), false, UIKit::UICollectionViewScrollPosition::none);
    }
}

// Moves the selection from code; an id that matches no item clears it. UIKit sends no selection
// callbacks for changes made this way, so the bar's delegate is not told.
void FilterSelectionView::selectItem(const std::string& withID, bool animated) {
    if (!collectionView) return;
    const auto selected = collectionView->indexPathsForSelectedItems();
    const std::optional<UIKit::IndexPath> current = selected.empty() ? std::nullopt : std::optional(selected.front());
    const auto found = std::find_if(items_.begin(), items_.end(), [&](const FilterItem& i) { return i.id == withID; });
    if (found == items_.end()) {
        if (current) collectionView->deselectItem(*current, animated);
        return;
    }
    const auto target = UIKit::IndexPath::forItem(static_cast<int>(found - items_.begin()), 0);
    // The pill is selected already, so deselecting and selecting it again would only replay the
    // animation.
    if (current == target) return;
    if (current) collectionView->deselectItem(*current, animated);
    collectionView->selectItem(target, animated, UIKit::UICollectionViewScrollPosition::none);
}

int FilterSelectionView::numberOfItemsInSection(UIKit::UICollectionView&, int) {
    return static_cast<int>(items_.size());
}

std::shared_ptr<UIKit::UICollectionViewCell> FilterSelectionView::cellForItemAtIndexPath(
    UIKit::UICollectionView& view, const UIKit::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<FilterSelectionItemCell>(
        view.dequeueReusableCell(FilterSelectionItemCell::nibName, indexPath));
    if (!cell) return nullptr;
    // The checked access throws if the index path no longer matches the items, instead of reading
    // past the end.
    const auto& item = items_.at(static_cast<std::size_t>(indexPath.item));
    if (cell->textLabel) cell->textLabel->setAttributedText(item.text);
    // The style is set before the colours, so the repaint that setColorConfiguration starts
    // already uses the right style.
    cell->setPillStyle(usesV3PillStyling_ ? FilterSelectionItemCell::PillStyle::v3Chips
                                          : FilterSelectionItemCell::PillStyle::legacy);
    if (itemColorConfiguration_) cell->setColorConfiguration(*itemColorConfiguration_);
    return cell;
}

bool FilterSelectionView::shouldSelectItem(UIKit::UICollectionView& view, const UIKit::IndexPath&) {
    // The collection view allows several selections, so the earlier pill is cleared here, before
    // the new one is added.
    for (const auto& selected : view.indexPathsForSelectedItems()) view.deselectItem(selected, true);
    return true;
}

// With multiple selection allowed, a tap on a pill that is already selected arrives here and not
// in didSelectItem. The delegate decides whether it is reported again.
bool FilterSelectionView::shouldDeselectItem(UIKit::UICollectionView&, const UIKit::IndexPath& indexPath) {
    if (auto delegate = delegate_.lock()) {
        const auto& item = items_.at(static_cast<std::size_t>(indexPath.item));
        if (delegate->filterSelectionViewShouldReselect(*this, item)) reportSelection(indexPath);
    }
    // A tap on the selected pill never clears it.
    return false;
}

void FilterSelectionView::didSelectItem(UIKit::UICollectionView&, const UIKit::IndexPath& indexPath) {
    reportSelection(indexPath);
}

void FilterSelectionView::reportSelection(const UIKit::IndexPath& indexPath) {
    if (!collectionView) return;
    // A pill that is not on screen has no cell. It is then neither reported nor scrolled to, since
    // the delegate takes the cell by reference.
    const auto cell = collectionView->cellForItem(indexPath);
    if (!cell) return;
    if (auto delegate = delegate_.lock()) {
        delegate->filterSelectionViewDidSelect(*this, *cell, items_.at(static_cast<std::size_t>(indexPath.item)));
    }
    if (collectionView->isScrollEnabled()) {
        const UIKit::CGRect frame = collectionView->itemFrames().at(static_cast<std::size_t>(indexPath.item));
        // The negative inset widens the target by one pill width on each side, so the neighbours
        // come into view too: a pill at x 200 and 80 wide asks for 120 to 360.
        collectionView->scrollRectToVisible(frame.insetBy(-frame.size.width, 0), true);
    }
}

void FilterSelectionView::scrollViewWillBeginDragging(UIKit::UICollectionView&) {
    if (auto delegate = delegate_.lock()) delegate->filterSelectionViewWillBeginDragging(*this);
}

std::optional<UIKit::CGSize> FilterSelectionView::sizeForItem(const UIKit::IndexPath& indexPath) const {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (indexPath.item < 0 || static_cast<std::size_t>(indexPath.item) >= items_.size()) return std::nullopt;
    const auto& item = items_[static_cast<std::size_t>(indexPath.item)];
    if (const auto cached = itemSizes_.find(item.id); cached != itemSizes_.end()) return cached->second;
    // An item without a cached size falls back to its own measured width, without the stretching
    // that computeItemSizes does.
    return pillSize(item.text);
}

std::optional<UIKit::UIEdgeInsets> FilterSelectionView::insetForSection(int) const { return sectionInset(); }

// Returns the spacing that computeItemSizes subtracts, as the interitem callback does. If they
// differed, evenly shared pills would no longer fill the bar exactly.
std::optional<UIKit::CGFloat> FilterSelectionView::minimumLineSpacingForSection(int) const { return spaceSize; }

std::optional<UIKit::CGFloat> FilterSelectionView::minimumInteritemSpacingForSection(int) const { return spaceSize; }

}  // namespace VurizUI
