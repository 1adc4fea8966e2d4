// The dropdown field: colours by enabled flag and validation state, the label and value lines, taps,
// the pressed look and the footer.
#include "VurizUI/InputField/VurizDropdownField.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using ValidationState = VurizInputField::ValidationState;
using Testing::literalKey;

// Colours are compared by address, so each accessor must return the same object every time. An
// Alt2 token does not pass for its Alt3 sibling, even if both were to look the same.
TEST(VurizDropdownField, ColoursByEnabledFlagAndState) {
    struct Case {
        const char* name;
        bool enabled;
        ValidationState state;
        const VurizColor& background;
        const VurizColor& border;
        double width;
        const VurizColor& label;
        const VurizColor& value;
        const VurizColor& chevron;
        const VurizColor& footer;
    };
    const VurizColor& white = VurizColor::lightFFFFFFDark21252C();
    const VurizColor& grey = VurizColor::lightB5C0D1Dark4F5767();
    const VurizColor& red = VurizColor::lightC63659DarkE3496C();
    const VurizColor& green = VurizColor::light168A6ADark29C195();
    const VurizColor& text = VurizColor::light090A0BDarkFFFFFFAlt3();
    const VurizColor& chevron = VurizColor::light363C4ADarkD1D8E4Alt2();
    const VurizColor& secondary = VurizColor::light626E82DarkB5C0D1Alt2();
    const VurizColor& faded = VurizColor::light97A3B8Dark7A879CAlt3();
    // The enabled flag is decided before the validation state: the last row passes an error, yet
    // gets the grey border of width 1 and the ordinary footer colour. When enabled, error and
    // success recolour border, label, chevron and footer together and double the border width, but
    // leave the value text alone.
    const Case cases[] = {
        {"normal", true, ValidationState::normal, white, grey, 1, VurizColor::light363C4ADarkD1D8E4Alt3(), text,
         chevron, secondary},
        {"error", true, ValidationState::error, white, red, 2, red, text, chevron, red},
        {"success", true, ValidationState::success, white, green, 2, green, text, chevron, green},
        {"disabledError", false, ValidationState::error, VurizColor::lightE6EBF2Dark21252C(), grey, 1, faded, faded,
         VurizColor::light97A3B8Dark7A879CAlt2(), secondary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto colors = VurizDropdownField::colors(c.enabled, c.state);
        EXPECT_EQ(colors.boxBackground, &c.background);
        EXPECT_EQ(colors.border, &c.border);
        EXPECT_EQ(colors.borderWidth, c.width);
        EXPECT_EQ(colors.label, &c.label);
        EXPECT_EQ(colors.value, &c.value);
        EXPECT_EQ(colors.chevron, &c.chevron);
        EXPECT_EQ(colors.footer, &c.footer);
    }
}

class DropdownFieldTest : public ::testing::Test {
protected:
    // Fixture members outlive the hosts that the test bodies create, so the scope is there for a
    // host's whole life.
    Dispatch::MainQueueTestScope scope;
    int taps = 0;

    // No value means that nothing is chosen yet, and no footer means that the row is left out.
    // Designated initialisers must follow the order in which the field declares its members. The
    // tap closure points back at this fixture.
    VurizDropdownField field(std::optional<std::string> value, std::optional<std::string> footer = std::nullopt) {
        return VurizDropdownField{
            .value = value ? std::optional(literalKey(*value)) : std::nullopt,
            .label = literalKey("Language"),
            .footer = footer ? std::optional(literalKey(*footer)) : std::nullopt,
            .accessibilityIdentifier = std::string("language"),
            .onTap = [this] { ++taps; },
        };
    }
};

TEST_F(DropdownFieldTest, EmptyShowsTheLabelAloneAndATapGoesToTheCaller) {
    ViewHost host(field(std::nullopt), Testing::fixedMetrics({390, 400}));
    // The label is the only text: an unset value leaves no empty line behind.
    EXPECT_EQ(host.root().texts(), (std::vector<std::string>{"Language"}));
    const CGRect box = Testing::frameOf(host.root().findIdentifier("language"));
    EXPECT_GE(box.height(), 60);
    EXPECT_EQ(host.size().height, box.height()) << "no footer row and no gap below the box";
    // Taps close to the corner, away from the label, to show that the whole box reacts.
    ASSERT_TRUE(host.tap({box.minX() + 4, box.minY() + 4}));
    EXPECT_EQ(taps, 1);
}

TEST_F(DropdownFieldTest, ChosenValueSitsUnderTheSmallLabel) {
    ViewHost host(field("Korean", "Pick one"), Testing::fixedMetrics({390, 400}));
    const CGRect label = Testing::frameOf(host.root().findText("Language"));
    const CGRect value = Testing::frameOf(host.root().findText("Korean"));
    // The small slack lets the two lines touch and absorbs rounding in the layout.
    EXPECT_LT(label.maxY(), value.minY() + 0.01);
    EXPECT_TRUE(host.root().findText("Pick one"));
}

TEST_F(DropdownFieldTest, DisabledIgnoresTaps) {
    // Disabling comes from the modifier around the field, not from a property of the field itself.
    ViewHost host(View(field("Korean")).disabled(true), Testing::fixedMetrics({390, 400}));
    const CGRect box = Testing::frameOf(host.root().findIdentifier("language"));
    // The result of the tap is ignored on purpose; what matters is that the caller's closure did
    // not run.
    host.tap({box.midX(), box.midY()});
    EXPECT_EQ(taps, 0);
}

TEST_F(DropdownFieldTest, PressedBoxIsDimmedButTheFooterIsNot) {
    ViewHost host(field("Korean", "Pick one"), Testing::fixedMetrics({390, 400}));
    const CGRect box = Testing::frameOf(host.root().findIdentifier("language"));
    // The press is held down here, so the tree can be searched while the box shows its pressed
    // look.
    ASSERT_TRUE(host.beginPress({box.midX(), box.midY()}));
    // Looks for the part of the tree under an opacity of 0.6. The value must be found inside it
    // and the footer must not, which proves that the dimming wraps the box alone.
    const auto dimmed = host.root().find([](const ViewRef& r) {
        const auto* opacity = r.modifier<OpacityModifier>();
        return opacity && opacity->opacity == 0.6;
    });
    ASSERT_TRUE(dimmed);
    EXPECT_FALSE(dimmed->findText("Pick one"));
    EXPECT_TRUE(dimmed->findText("Korean"));
    host.endPress();
    // Letting go completes the press as one ordinary tap.
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace VurizUI
