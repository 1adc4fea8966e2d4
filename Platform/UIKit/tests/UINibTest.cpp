/*
 * Checks how nibs and storyboards, registered in code against a bundle, turn into views and
 * controllers. The fixture makes an empty bundle folder and registers one nib whose builder
 * connects the owner's outlet, and each view it builds writes to a shared log as it wakes, so the
 * tests can read the order of events. The tests then reach that nib three ways: directly, through
 * a controller's nib name and through a storyboard scene. The death tests pin the messages printed
 * when a nib, storyboard or identifier is not found.
 */
#include "UIKit/UINib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "UIKit/UIStoryboard.h"
#include "UIKit/UIViewController.h"
#include "support/TempDir.h"

using namespace UIKit;
using Strings = std::vector<std::string>;

namespace {

// A nib-built view that records when it wakes.
class Cell : public UIView {
public:
    explicit Cell(Strings* log, std::string name) : log_(log), name_(std::move(name)) {}
    // Writes the outlet's state at the moment of waking, so the log proves whether the label was
    // connected before the call and not merely by the end.
    void awakeFromNib() override { log_->push_back(name_ + ".awakeFromNib(outlet " + (label ? "set" : "empty") + ")"); }
    std::shared_ptr<UIView> label;  // an outlet

private:
    Strings* log_;
    std::string name_;
};

// A controller with an outlet and an action that nibs and storyboards connect.
class Screen : public UIViewController {
public:
    using UIViewController::UIViewController;
    // Being weak, it locks only while something else holds the cell: the returned views in one
    // test, the controller's own view in others.
    std::weak_ptr<Cell> header;  // a weak outlet, as outlets to subviews are
    int taps = 0;
    void didTap() { ++taps; }
};

struct NibFixture : testing::Test {
    UIKitTest::TempDir dir;
    std::shared_ptr<Foundation::Bundle> kit;
    Strings log;

    void SetUp() override {
        // The folder has to exist before the bundle is opened at its path.
        std::filesystem::create_directories(dir.path() / "Kit.bundle");
        kit = Foundation::Bundle::atPath((dir.path() / "Kit.bundle").string());
        ASSERT_NE(kit, nullptr);
        // The builder captures this fixture to reach the log, so the registration must not outlive
        // it; TearDown removes it.
        UINib::registerNib("HeaderCell", kit, [this](const NibOwner& owner) {
            auto cell = std::make_shared<Cell>(&log, "cell");
            cell->label = std::make_shared<UIView>();
            cell->addSubview(cell->label);
            auto inner = std::make_shared<Cell>(&log, "inner");
            cell->addSubview(inner);
            // The same builder also serves an owner that is missing or of another class; it then
            // skips the outlet and still returns the cell.
            if (auto screen = owner.as<Screen>()) screen->header = cell;
            return std::vector<std::shared_ptr<UIView>>{cell};
        });
    }
    void TearDown() override {
        UINib::unregisterNib("HeaderCell", kit);
        // Runs after each test of the fixture, including those that registered no such storyboard.
        UIStoryboard::unregisterStoryboard("PagePicker", kit);
    }
};

TEST_F(NibFixture, InstantiatingConnectsTheOwnersOutletsThenWakesEveryView) {
    auto screen = std::make_shared<Screen>();
    auto views = UINib::nibWithName("HeaderCell", kit)->instantiate(screen);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(screen->header.lock(), views.front());
    // The outer cell wakes before the one nested in it. The inner cell was given no label, hence
    // "empty", and the label itself is a plain UIView that logs nothing.
    EXPECT_EQ(log, (Strings{"cell.awakeFromNib(outlet set)", "inner.awakeFromNib(outlet empty)"}));
    EXPECT_TRUE(UINib::exists("HeaderCell", kit));
    EXPECT_FALSE(UINib::exists("HeaderCell", nullptr));  // another bundle
    auto unowned = UINib::nibWithName("HeaderCell", kit)->instantiate();
    EXPECT_EQ(unowned.size(), 1u);
}

TEST_F(NibFixture, AControllerMadeWithANibNameTakesTheNibsFirstViewAsItsView) {
    auto screen = std::make_shared<Screen>("HeaderCell", kit);
    EXPECT_EQ(screen->nibName(), "HeaderCell");
    // Asking for the view is what loads the nib, with the controller as owner, so the weak header
    // and the returned view are the same cell.
    auto view = screen->view();
    EXPECT_EQ(view, screen->header.lock());
    EXPECT_EQ(view->owningViewController(), screen);
}

TEST_F(NibFixture, StoryboardScenesAreMadeByIdentifierWithTheirViewsBuiltOnFirstUse) {
    int viewsBuilt = 0;
    UIStoryboard::registerStoryboard(
        "PagePicker", kit,
        {.scenes = {{.identifier = "PagePickerVC",
                     .make = [](const NSCoder&) { return std::make_shared<Screen>(); },
                     .loadView =
                         [&](UIViewController& owner) {
                             ++viewsBuilt;
                             // Passing the controller on as the nib's owner is what fills its
                             // header outlet, checked below.
                             auto view = UINib("HeaderCell", kit).instantiate(owner.shared_from_this()).front();
                             return view;
                         }},
                    {.identifier = "Other", .make = nullptr, .loadView = nullptr}},
         .initialIdentifier = "PagePickerVC"});
    auto board = UIStoryboard::storyboard("PagePicker", kit);
    auto initial = std::dynamic_pointer_cast<Screen>(board->instantiateInitialViewController());
    ASSERT_NE(initial, nullptr);
    EXPECT_EQ(initial->storyboard()->name(), "PagePicker");
    EXPECT_EQ(viewsBuilt, 0);
    initial->view();
    EXPECT_EQ(viewsBuilt, 1);
    EXPECT_NE(initial->header.lock(), nullptr);

    std::string seenIdentifier;
    auto created = board->instantiateViewController("PagePickerVC", [&](const NSCoder& coder) {
        // The coder names the scene and its storyboard, which gives "PagePickerVC@PagePicker".
        seenIdentifier = coder.identifier + "@" + coder.sourceName;
        return std::make_shared<Screen>();
    });
    EXPECT_EQ(seenIdentifier, "PagePickerVC@PagePicker");
    EXPECT_NE(std::dynamic_pointer_cast<Screen>(created), nullptr);
    auto fallback = board->instantiateViewController("PagePickerVC", [](const NSCoder&) { return nullptr; });
    EXPECT_NE(std::dynamic_pointer_cast<Screen>(fallback), nullptr);  // a null answer falls back to the scene's class
    // A scene with neither a maker nor a view loader still yields a controller.
    EXPECT_NE(board->instantiateViewController("Other"), nullptr);
}

using NibDeathTest = NibFixture;

TEST_F(NibDeathTest, AMissingNibStopsWithThePlatformsMessage) {
    // The death test runs in a fresh process with a folder of its own (made inside this one, as the
    // dying child cannot remove it), so the path is matched loosely.
    const auto children = dir.holdChildFolders();
    // The pattern is a regular expression, so the literal brackets around "loaded" are escaped,
    // and [^>]* stands for the folder that differs from run to run.
    EXPECT_DEATH(UINib("Missing", kit).instantiate(),
                 "Could not load NIB in bundle: 'NSBundle <[^>]*/Kit.bundle> \\(loaded\\)' with name 'Missing'");
}

TEST_F(NibDeathTest, AMissingStoryboardOrIdentifierStopsWithThePlatformsMessage) {
    const auto children = dir.holdChildFolders();
    EXPECT_DEATH(UIStoryboard::storyboard("Nowhere", kit),
                 "Could not find a storyboard named 'Nowhere' in bundle NSBundle <");
    // A storyboard with no scenes is valid: asking for its initial controller gives null, while
    // asking for an identifier it lacks stops the process.
    UIStoryboard::registerStoryboard("PagePicker", kit, {});
    auto board = UIStoryboard::storyboard("PagePicker", kit);
    EXPECT_EQ(board->instantiateInitialViewController(), nullptr);
    EXPECT_DEATH(
        board->instantiateViewController("Nope"),
        "Storyboard \\(<UIStoryboard: 0x[0-9a-f]+>\\) doesn't contain a view controller with identifier 'Nope'");
}

}  // namespace
