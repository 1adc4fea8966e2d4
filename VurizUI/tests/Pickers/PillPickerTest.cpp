/*
 * Drives the pill picker through a view host, much as a user would: it lays the picker out, finds
 * the pills as accessibility buttons, taps at points and looks at the bound value. The fixture
 * owns that value, and the binding counts each write and notes whether one ran inside an
 * animation. After the value changes, a test calls update on the host before reading the pills
 * again. The last test renders the picker in each look and samples pixels for fill and border
 * colours.
 */
#include "VurizUI/Pickers/PillPicker.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/Accessibility.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "support/ControlPictures.hpp"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::literalKey;

// A picker of three levels bound to a value the test owns; writes are counted.
class PillPickerTest : public ::testing::Test {
protected:
    // As the first member it is constructed before the other fields and destroyed after them.
    Dispatch::MainQueueTestScope scope;
    std::string selection = "B1";
    int writes = 0;
    // Set with |=, so one animated write keeps it true for the rest of the test.
    bool wroteInsideAnAnimation = false;

    PillPicker<std::string> picker(std::vector<std::string> items = {"A1", "B1", "C1"},
                                   PillPicker<std::string>::ItemAccessibilityIdentifier ids = nullptr) {
        // Both closures hold this, so the fixture must outlive the picker. Hosts are locals of the
        // test bodies and are gone before the fixture is.
        Binding<std::string> binding([this] { return selection; },
                                     [this](std::string v) {
                                         selection = std::move(v);
                                         ++writes;
                                         wroteInsideAnAnimation |= currentTransaction().animation.has_value();
                                     });
        return PillPicker<std::string>(std::move(items), binding, std::move(ids),
                                       [](const std::string& s) { return literalKey("Level " + s); });
    }
    std::unique_ptr<ViewHost> host(View v, CGFloat width = 300) {
        return std::make_unique<ViewHost>(std::move(v), Testing::fixedMetrics({width, 100}));
    }
    // Returns copies taken at the time of the call, so a list fetched before an update does not
    // show what the update changed.
    static std::vector<AccessibilityElement> buttons(const ViewHost& h) {
        std::vector<AccessibilityElement> out;
        for (auto& e : accessibilityElements(h)) {
            if (e.traits.contains(AccessibilityTraits::isButton())) out.push_back(e);
        }
        return out;
    }
};

TEST_F(PillPickerTest, PillsShareTheRowEquallyFourPointsApart) {
    auto h = host(picker());
    const auto pills = buttons(*h);
    ASSERT_EQ(pills.size(), 3u);
    // Two 4-point gaps leave 292 points for three pills, about 97.33 each, so they start at 0,
    // 101.33 and 202.67.
    const CGFloat width = (300 - 8) / 3.0;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(pills[i].frame->minX(), i * (width + 4), 1e-9);
        EXPECT_NEAR(pills[i].frame->width(), width, 1e-9);
        EXPECT_EQ(pills[i].frame->height(), 44);
    }
    EXPECT_EQ(pills[1].label, "Level B1");
}

TEST_F(PillPickerTest, OnlyTheSelectedPillCarriesTheSelectedTrait) {
    auto h = host(picker());
    const auto pills = buttons(*h);
    std::vector<bool> selected;
    for (const auto& p : pills) selected.push_back(p.traits.contains(AccessibilityTraits::isSelected()));
    EXPECT_EQ(selected, (std::vector<bool>{false, true, false}));

    // A value outside the items must leave all pills unselected instead of falling back to one of
    // them.
    selection = "Z9";  // none of the items
    h->update();
    for (const auto& p : buttons(*h)) EXPECT_FALSE(p.traits.contains(AccessibilityTraits::isSelected())) << p.label;
}

TEST_F(PillPickerTest, TappingAPillWritesItsItemAndTappingTheSelectedOneWritesItAgain) {
    auto h = host(picker());
    // The frame is copied out of a temporary vector, so it stays usable for both taps.
    const CGRect c = *buttons(*h)[2].frame;
    ASSERT_TRUE(h->tap({c.midX(), c.midY()}));
    EXPECT_EQ(selection, "C1");
    EXPECT_EQ(writes, 1);
    // Lets the picker see C1 as its selection, so that the next tap lands on a pill already
    // selected.
    h->update();
    ASSERT_TRUE(h->tap({c.midX(), c.midY()}));
    EXPECT_EQ(selection, "C1");
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(wroteInsideAnAnimation);
}

TEST_F(PillPickerTest, TheWholePillAnswersAndTheGapDoesNot) {
    auto h = host(picker());
    const CGRect a = *buttons(*h)[0].frame;
    // 12 points in from the left edge is far from the centred label, so this shows the pill's
    // empty area answers too.
    EXPECT_TRUE(h->tap({a.minX() + 12, a.midY()}));
    EXPECT_EQ(selection, "A1");
    EXPECT_FALSE(h->tap({a.maxX() + 2, a.midY()}));  // the 4-point gap between pills
}

TEST_F(PillPickerTest, IdentifiersAreOptionalPerItem) {
    auto h = host(picker({"A1", "B1", "C1"}, [](const std::string& s) -> std::optional<std::string> {
        if (s == "B1") return std::nullopt;
        return "pill." + s;
    }));
    std::vector<std::string> ids;
    for (const auto& p : buttons(*h)) ids.push_back(p.identifier);
    // An item whose closure gives nullopt still has its button; only the identifier is empty.
    EXPECT_EQ(ids, (std::vector<std::string>{"pill.A1", "", "pill.C1"}));
    EXPECT_TRUE(h->root().findIdentifier("pill.C1"));
}

TEST_F(PillPickerTest, NoItemsMakeAnEmptyRow) {
    auto h = host(picker({}));
    EXPECT_TRUE(buttons(*h).empty());
    EXPECT_EQ(h->size().width, 0);
}

TEST_F(PillPickerTest, PicturesShowTheSelectedAndPlainColoursInEveryLook) {
    struct Expected {
        std::uint32_t selectedFill, plainFill, selectedBorder, plainBorder;
    };
    for (auto look : Testing::kAllPictureLooks) {
        SCOPED_TRACE(Testing::pictureLookName(look));
        // Only the dark look has its own colours; the other looks share the light set.
        const Expected e = look == Testing::PictureLook::dark ? Expected{0x0A1966, 0x363C4A, 0xB3C2FF, 0x363C4A}
                                                              : Expected{0xD9E0FF, 0xFFFFFF, 0x0E248F, 0xD1D8E4};
        // 316 less 8 points of padding on each side gives the picker the same 300-point width as
        // the other tests.
        auto h = Testing::pictureHost(View(picker()).padding(8), look, {316, 60});
        const auto px = Testing::controlPicture(*h, "pill-picker", look, 2);  // borders a whole pixel wide
        const auto pills = buttons(*h);
        ASSERT_EQ(pills.size(), 3u);
        const auto probe = [&](const AccessibilityElement& p, CGFloat dx, CGFloat y) {
            // Frames are in points and the picture is drawn at scale 2, so both coordinates are
            // doubled to reach a pixel.
            return px.colorAt(static_cast<int>(2 * (p.frame->midX() + dx)), static_cast<int>(2 * y));
        };
        // Inside, away from the label; on the top border line.
        EXPECT_TRUE(Testing::pixelIs(probe(pills[1], 30, pills[1].frame->minY() + 6), e.selectedFill));
        EXPECT_TRUE(Testing::pixelIs(probe(pills[0], 30, pills[0].frame->minY() + 6), e.plainFill));
        // At dx 0 the probe meets the straight part of the top edge, clear of the rounded ends.
        EXPECT_TRUE(Testing::pixelIs(probe(pills[1], 0, pills[1].frame->minY()), e.selectedBorder, 6));
        EXPECT_TRUE(Testing::pixelIs(probe(pills[2], 0, pills[2].frame->minY()), e.plainBorder, 6));
        // Right to left puts the first item at the trailing (right) end.
        const bool rtl = look == Testing::PictureLook::rightToLeft;
        EXPECT_EQ(pills[0].frame->minX() > pills[2].frame->minX(), rtl);
    }
}

}  // namespace
}  // namespace VurizUI
