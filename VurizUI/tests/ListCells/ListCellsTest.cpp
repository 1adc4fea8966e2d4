/*
 * Checks simple table cells: a section title, a separator line and an empty spacer. The first two
 * are instantiated from nibs, which connects their labels, views and constraints; the tests then
 * change the model, colour or constraint and read the effect back from those outlets. Cells
 * created in code are covered too, including a separator that has no line view.
 */
#include "VurizUI/ListCells/ListCells.h"

#include <gtest/gtest.h>

#include <memory>

#include "Dispatch/MainQueue.h"
#include "Foundation/Bundle.h"
#include "UIKit/UINib.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/ResourceBundle.h"

namespace VurizUI {
namespace {

// Instantiates the named nib and casts its single top-level view to Cell. An empty nib or a view
// of another class gives null, which callers assert against.
template <class Cell>
std::shared_ptr<Cell> listCellFromNib(const char* name) {
    registerListCellNibs();
    auto nib = UIKit::UINib::nibWithName(name, Foundation::Bundle::atPath(BundleExt::vurizUI().bundlePath()));
    auto views = nib->instantiate();
    EXPECT_EQ(views.size(), 1u);
    return views.empty() ? nullptr : std::dynamic_pointer_cast<Cell>(views.front());
}

TEST(ListCells, ASectionTitleCellFromItsNibStartsEmptyAndShowsItsModel) {
    Dispatch::MainQueueTestScope scope;
    auto cell = listCellFromNib<ListSectionTitleCell>(ListSectionTitleCell::nibName);
    ASSERT_NE(cell, nullptr);
    // The outlet is locked once and the same label is read throughout, so model changes must
    // update this label rather than replace it.
    auto label = cell->titleLabel.lock();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), std::nullopt);
    EXPECT_EQ(label->textColor(), VurizDesignTokens::VurizColor::light363C4ADarkD1D8E4Alt3().uiColor());
    cell->setModel(ListSectionTitleCell::Model{"Learning"});
    EXPECT_EQ(label->text(), "Learning");
    // Clearing the model must remove the old title, or a reused cell would show it.
    cell->setModel(std::nullopt);
    EXPECT_EQ(label->text(), std::nullopt);
}

TEST(ListCells, ASeparatorCellStartsInTheKitSeparatorColourAndRecoloursItsLine) {
    Dispatch::MainQueueTestScope scope;
    auto cell = listCellFromNib<SeparatorCell>(SeparatorCell::nibName);
    ASSERT_NE(cell, nullptr);
    // The separator colour may differ between light and dark, so both colours are resolved for
    // each style and then compared.
    for (auto style : {UIKit::UIUserInterfaceStyle::light, UIKit::UIUserInterfaceStyle::dark}) {
        const auto traits = UIKit::UITraitCollection::withUserInterfaceStyle(style);
        EXPECT_EQ(cell->color().resolvedColor(traits),
                  ColorResource::customSeparator().uiColor().resolvedColor(traits));
    }
    ASSERT_NE(cell->separatorView.lock(), nullptr);
    ASSERT_NE(cell->leadingConstraint.lock(), nullptr);
    ASSERT_NE(cell->trailingConstraint.lock(), nullptr);
    cell->setColor(UIKit::UIColor(1, 0, 0, 1));
    EXPECT_EQ(cell->separatorView.lock()->backgroundColor(), UIKit::UIColor(1, 0, 0, 1));
    // Changing the constraint does not move the line by itself; the layout pass below applies it,
    // and the line then starts at 40.
    cell->leadingConstraint.lock()->setConstant(40);  // the owner moves the line
    cell->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(cell->separatorView.lock()->frame().minX(), 40);

    // A cell made without its nib has no outlets connected, so setting the colour must work
    // without a view to paint.
    auto inCode = std::make_shared<SeparatorCell>();
    inCode->setColor(UIKit::UIColor::black());  // no line: only the colour is kept
    EXPECT_EQ(inCode->color(), UIKit::UIColor::black());
}

TEST(ListCells, TableCellsKeepTheirStateAndFillTheirContentView) {
    auto cell = std::make_shared<EmptySpaceCell>(UIKit::UITableViewCellStyle::defaultStyle, "Spacer");
    EXPECT_EQ(cell->reuseIdentifier(), "Spacer");
    cell->setHighlighted(true, false);
    cell->setSelected(true, true);
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_TRUE(cell->isSelected());
    // The content view gets its size during layout and has to cover the whole cell, 200 × 60.
    cell->setFrame({0, 0, 200, 60});
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->contentView()->frame(), UIKit::CGRect(0, 0, 200, 60));
}

}  // namespace
}  // namespace VurizUI
