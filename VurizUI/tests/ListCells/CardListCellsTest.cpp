#include "VurizUI/ListCells/CardListCells.h"

#include <gtest/gtest.h>

#include <memory>

#include "DeclarativeUI/Text.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/Bundle.h"
#include "UIKit/UINib.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/ResourceBundle.h"

namespace VurizUI {
namespace {

using UIKit::UIColor;

UIColor cardCellsGrey20() { return UIColor(0x90 / 255.0, 0x90 / 255.0, 0x90 / 255.0, 0.2); }

std::shared_ptr<SettingsItemCell> settingsCellFromNib() {
    registerCardListCellNibs();
    auto views = UIKit::UINib::nibWithName(SettingsItemCell::nibName, Foundation::Bundle::atPath(BundleExt::vurizUI().bundlePath()))
                     ->instantiate();
    return views.empty() ? nullptr : std::dynamic_pointer_cast<SettingsItemCell>(views.front());
}

class CardListCellsTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
};

TEST_F(CardListCellsTest, ConfiguringAHostingCellTwiceLeavesOneHostedView) {
    auto cell = std::make_shared<SUIHostingSectionListCell>(UIKit::UITableViewCellStyle::defaultStyle, "Row");
    cell->configure(DeclarativeUI::Text("One"), UIColor(1, 0, 0, 1));
    cell->configure(DeclarativeUI::Text("Two"), UIColor(1, 0, 0, 1));
    ASSERT_NE(cell->cardView(), nullptr);
    EXPECT_EQ(cell->cardView()->subviews().size(), 1u);
    EXPECT_EQ(cell->cardView()->subviews().front(), cell->hostingController()->view());
    EXPECT_EQ(cell->hostingController()->sizingOptions(), DeclarativeUI::UIHostingControllerSizingOptions::intrinsicContentSize);
    cell->prepareForReuse();
    EXPECT_EQ(cell->hostingController(), nullptr);
    EXPECT_TRUE(cell->cardView()->subviews().empty());
}

TEST_F(CardListCellsTest, AHighlightedCardShowsGreyAndItsOwnColourAfterwards) {
    auto cell = std::make_shared<SUIHostingSectionListCell>();
    cell->configure(DeclarativeUI::Text("Row"), UIColor(1, 0, 0, 1));
    EXPECT_EQ(cell->cardView()->backgroundColor(), UIColor(1, 0, 0, 1));
    cell->setHighlighted(true, false);
    EXPECT_EQ(cell->cardView()->backgroundColor(), cardCellsGrey20());
    cell->setHighlighted(false, true);
    EXPECT_EQ(cell->cardView()->backgroundColor(), UIColor(1, 0, 0, 1));
    cell->setSelected(true, false);
    cell->setHighlighted(false, false);  // the later call wins
    EXPECT_EQ(cell->cardView()->backgroundColor(), UIColor(1, 0, 0, 1));
}

TEST_F(CardListCellsTest, ASettingsCellShowsItsModelAndHidesWhatItLacks) {
    auto cell = settingsCellFromNib();
    ASSERT_NE(cell, nullptr);
    cell->setModel(SettingsItemCell::Model(std::optional<UIKit::UIImage>(), "Privacy", std::nullopt, false));
    EXPECT_EQ(cell->titleLabel.lock()->attributedText()->string(), "Privacy");
    EXPECT_TRUE(cell->secondaryLabel.lock()->isHidden());
    EXPECT_TRUE(cell->tagLabel.lock()->isHidden());
    EXPECT_EQ(cell->tagLabel.lock()->text(), VurizLocalization::VurizLocalizationKey::myQuestionsNewIndicator.localized());
    EXPECT_FALSE(cell->model()->image.has_value());

    cell->setModel(SettingsItemCell::Model(std::optional<UIKit::UIImage>(), "Questions", std::string("3 new"), true));
    EXPECT_FALSE(cell->secondaryLabel.lock()->isHidden());
    EXPECT_EQ(cell->secondaryLabel.lock()->attributedText()->string(), "3 new");
    EXPECT_FALSE(cell->tagLabel.lock()->isHidden());
}

TEST_F(CardListCellsTest, ASettingsCellGivenAModelAfterNoneShowsItsImageAgain) {
    auto cell = settingsCellFromNib();
    ASSERT_NE(cell, nullptr);
    const auto image = UIKit::UIImage(UIKit::UIImagePixels::transparent(4, 4), 1);
    cell->setModel(std::nullopt);
    EXPECT_TRUE(cell->itemImageView.lock()->isHidden());
    EXPECT_FALSE(cell->titleLabel.lock()->text().has_value());
    cell->setModel(SettingsItemCell::Model(std::optional(image), "Privacy", std::nullopt, false));
    EXPECT_FALSE(cell->itemImageView.lock()->isHidden());
    EXPECT_TRUE(cell->itemImageView.lock()->image().has_value());
}

TEST_F(CardListCellsTest, ASettingsCellTagIsACapsuleAfterLayout) {
    auto cell = settingsCellFromNib();
    ASSERT_NE(cell, nullptr);
    cell->setModel(SettingsItemCell::Model(std::optional<UIKit::UIImage>(), "Questions", std::nullopt, true));
    cell->layoutIfNeeded();
    const auto tag = cell->tagLabel.lock();
    EXPECT_TRUE(tag->clipsToBounds());
    EXPECT_DOUBLE_EQ(tag->layer()->cornerRadius(), tag->bounds().height() / 2);
}

}  // namespace
}  // namespace VurizUI
