/*
 * Exercises the list cells that draw a card: a cell hosting a declarative view and a settings cell
 * loaded from a nib. The tests configure a cell or give it a model, lay it out where geometry
 * matters, and read back its subviews, colours and frames. Several reuse one cell with new
 * content, because lists recycle cells and leftovers from the previous row must not show. The main
 * queue scope in the fixture spans each test body.
 */
#include "VurizUI/ListCells/CardListCells.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "DeclarativeUI/Text.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/Bundle.h"
#include "UIKit/UINib.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/ResourceBundle.h"

namespace VurizUI {
namespace {

using UIKit::UIColor;

// The highlight colour expected on a card, with an opacity of 0.2.
UIColor cardCellsGrey20() { return UIColor(0x90 / 255.0, 0x90 / 255.0, 0x90 / 255.0, 0.2); }

// Registers the nibs before looking one up by name. Returns null when the nib has no views or its
// first view is of another class, so callers assert the result before using it.
std::shared_ptr<SettingsItemCell> settingsCellFromNib() {
    registerCardListCellNibs();
    auto views = UIKit::UINib::nibWithName(SettingsItemCell::nibName,
                                           Foundation::Bundle::atPath(BundleExt::vurizUI().bundlePath()))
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
    // Configuring again without a reuse in between must replace the first hosted view, not stack a
    // second one on top.
    cell->configure(DeclarativeUI::Text("Two"), UIColor(1, 0, 0, 1));
    ASSERT_NE(cell->cardView(), nullptr);
    EXPECT_EQ(cell->cardView()->subviews().size(), 1u);
    // The one subview left has to belong to the current hosting controller; a count of one would
    // also hold if the old view had stayed and the new one were missing.
    EXPECT_EQ(cell->cardView()->subviews().front(), cell->hostingController()->view());
    EXPECT_EQ(cell->hostingController()->sizingOptions(),
              DeclarativeUI::UIHostingControllerSizingOptions::intrinsicContentSize);
    // Reuse drops the controller and its view but keeps the card itself, which the next
    // configuration fills again.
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
    // The colour is read right after the call, so the card's colour must already be the final one
    // even when the change is animated.
    cell->setHighlighted(false, true);
    EXPECT_EQ(cell->cardView()->backgroundColor(), UIColor(1, 0, 0, 1));
    // Selection is still on when the highlight is cleared, and the card must return to its own
    // colour all the same.
    cell->setSelected(true, false);
    cell->setHighlighted(false, false);  // the later call wins
    EXPECT_EQ(cell->cardView()->backgroundColor(), UIColor(1, 0, 0, 1));
}

TEST_F(CardListCellsTest, AHostingRowShapedForItsPlaceBeforeItIsConfiguredKeepsItsShape) {
    // Hosts set a row's place in its section and then configure it: the card is there from the
    // start, so the first screen of a list shows its corners and separators.
    struct Case {
        const char* place;
        int rows, row;
        bool masked, separated;
    };
    // The mask belongs to rows at either end of the section and the separator to rows that have
    // another row below. A single row is first and last at once, so it has a mask and no
    // separator.
    const Case cases[] = {
        {"first of three", 3, 0, true, true},
        {"middle of three", 3, 1, false, true},
        {"last of three", 3, 2, true, false},
        {"alone", 1, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        auto cell = std::make_shared<SUIHostingSectionListCell>(UIKit::UITableViewCellStyle::defaultStyle, "Row");
        // The place is set before there is any content; the order of this call and the next is
        // what the test is about.
        configureSectionListItem(*cell, c.rows, c.row);
        cell->configure(DeclarativeUI::Text("Privacy"), UIColor(1, 0, 0, 1));
        auto list = std::make_shared<UIKit::UIView>(UIKit::CGRect(0, 0, 320, 300));
        // The card follows the list's side margins, so the cell has to be inside the list before
        // the layout pass.
        list->setLayoutMargins({0, 16, 0, 16});
        cell->setFrame({0, 0, 320, 44});
        list->addSubview(cell);
        list->layoutIfNeeded();

        const auto card = cell->cardView();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(cell->contentView()->superview().get(), cell.get());
        EXPECT_EQ(card->superview(), cell->contentView());
        // A mask is present just when the row has corners to shape, so a middle row must have
        // none.
        EXPECT_EQ(card->layer()->mask() != nullptr, c.masked);
        EXPECT_EQ(cell->separatorView() != nullptr, c.separated);
        if (c.separated) EXPECT_EQ(cell->separatorView()->superview(), card);
        EXPECT_EQ(card->backgroundColor(), UIColor(1, 0, 0, 1));
        // The hosted view sits inside the card, so the card's mask shapes the content as well as
        // the background.
        EXPECT_EQ(cell->hostingController()->view()->superview(), card);
        // Margins of 16 on both sides of 320 leave a width of 288 starting at x = 16, with the
        // full row height of 44.
        EXPECT_EQ(card->frame(), UIKit::CGRect(16, 0, 288, 44));
    }
}

TEST_F(CardListCellsTest, ASettingsCellShowsItsModelAndHidesWhatItLacks) {
    auto cell = settingsCellFromNib();
    ASSERT_NE(cell, nullptr);
    cell->setModel(SettingsItemCell::Model(std::optional<UIKit::UIImage>(), "Privacy", std::nullopt, false));
    EXPECT_EQ(cell->titleLabel.lock()->attributedText()->string(), "Privacy");
    EXPECT_TRUE(cell->secondaryLabel.lock()->isHidden());
    EXPECT_TRUE(cell->tagLabel.lock()->isHidden());
    // The tag's text is set even while the tag is hidden; the model only decides whether it is
    // visible.
    EXPECT_EQ(cell->tagLabel.lock()->text(),
              VurizLocalization::VurizLocalizationKey::myQuestionsNewIndicator.localized());
    EXPECT_FALSE(cell->model()->image.has_value());

    // The same cell gets a fuller model, so labels hidden by the first one have to become visible
    // again.
    cell->setModel(SettingsItemCell::Model(std::optional<UIKit::UIImage>(), "Questions", std::string("3 new"), true));
    EXPECT_FALSE(cell->secondaryLabel.lock()->isHidden());
    EXPECT_EQ(cell->secondaryLabel.lock()->attributedText()->string(), "3 new");
    EXPECT_FALSE(cell->tagLabel.lock()->isHidden());
}

TEST_F(CardListCellsTest, ASettingsCellGivenAModelAfterNoneShowsItsImageAgain) {
    auto cell = settingsCellFromNib();
    ASSERT_NE(cell, nullptr);
    // A blank 4 × 4 image is enough, since only its presence is checked.
    const auto image = UIKit::UIImage(UIKit::UIImagePixels::transparent(4, 4), 1);
    // An absent model must hide the image view and clear the title. This is the state the next
    // model has to undo.
    cell->setModel(std::nullopt);
    EXPECT_TRUE(cell->itemImageView.lock()->isHidden());
    EXPECT_FALSE(cell->titleLabel.lock()->text().has_value());
    cell->setModel(SettingsItemCell::Model(std::optional(image), "Privacy", std::nullopt, false));
    EXPECT_FALSE(cell->itemImageView.lock()->isHidden());
    EXPECT_TRUE(cell->itemImageView.lock()->image().has_value());
}

TEST_F(CardListCellsTest, ASettingsCellTagIsACapsuleAfterTheFirstLayout) {
    auto cell = settingsCellFromNib();
    ASSERT_NE(cell, nullptr);
    cell->setModel(SettingsItemCell::Model(std::optional<UIKit::UIImage>(), "Questions", std::nullopt, true));
    // Laid out as a list lays out its rows: from the list, the row given its width there.
    auto list = std::make_shared<UIKit::UIView>(UIKit::CGRect(0, 0, 320, 64));
    cell->setFrame(list->bounds());
    list->addSubview(cell);
    list->layoutIfNeeded();
    const auto tag = cell->tagLabel.lock();
    EXPECT_TRUE(tag->clipsToBounds());
    EXPECT_GT(tag->bounds().height(), 0) << "the tag is cut at its laid-out size, not before it has one";
    // A capsule's corner radius is half its height, which is known only once layout has given the
    // tag its bounds.
    EXPECT_DOUBLE_EQ(tag->layer()->cornerRadius(), tag->bounds().height() / 2);
}

// The texts sit centred beside the icon whatever the model hides, and neither a long title nor the
// tag reaches past the card's 16-point trailing inset; a hidden tag gives its room to the title.
TEST_F(CardListCellsTest, ASettingsRowCentresItsTextsAndKeepsThemInsideTheCard) {
    struct Case {
        const char* name;
        std::string title;
        std::optional<std::string> subtitle;
        bool tag;
        bool titleFillsTheRow;
    };
    // Too long for a 320-point row, so the title has to be cut short or make room for the tag.
    const std::string longTitle = "Search every saved phrase, lesson and conversation you have had";
    const Case cases[] = {
        {"title only", "Sound", std::nullopt, false, false},
        {"title and subtitle", "Language", std::string("English"), false, false},
        {"title and tag", "Notifications", std::string("Reminders"), true, false},
        {"long title and tag", longTitle, std::nullopt, true, true},
        {"long title without tag", longTitle, std::nullopt, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = settingsCellFromNib();
        ASSERT_NE(cell, nullptr);
        cell->setFrame({0, 0, 320, 64});
        cell->setModel(SettingsItemCell::Model(std::optional<UIKit::UIImage>(), c.title, c.subtitle, c.tag));
        cell->layoutIfNeeded();
        const auto card = cell->cardView();
        // The labels need not be direct subviews of the card, so each frame is converted from its
        // own superview's coordinates to the card's before positions are compared.
        const auto inCard = [&](const std::shared_ptr<UIKit::UIView>& view) {
            return view->superview()->convert(view->frame(), card.get());
        };
        // The right edge the texts may reach, 16 points inside the card.
        const double textsEnd = card->bounds().width() - 16;
        const auto title = inCard(cell->titleLabel.lock());
        const auto subtitle = inCard(cell->secondaryLabel.lock());
        // Without a subtitle the text block ends at the title; the hidden label's frame must not
        // count.
        const double textsBottom = c.subtitle ? subtitle.maxY() : title.maxY();
        // The middle of the block from the title's top to the last visible text has to match the
        // card's middle, within half a point for rounding.
        EXPECT_NEAR((title.minY() + textsBottom) / 2, card->bounds().midY(), 0.5);
        EXPECT_LE(title.maxX(), textsEnd + 0.01);
        if (c.tag) {
            const auto tag = inCard(cell->tagLabel.lock());
            // At least 8 points separate title and tag, with 0.01 allowed for floating-point
            // error.
            EXPECT_GE(tag.minX(), title.maxX() + 8 - 0.01);
            EXPECT_LE(tag.maxX(), textsEnd + 0.01);
        }
        // A tag takes part of the row, so only the long title without one is expected to reach the
        // inset.
        if (c.titleFillsTheRow && !c.tag) EXPECT_NEAR(title.maxX(), textsEnd, 0.5);
    }
}

}  // namespace
}  // namespace VurizUI
