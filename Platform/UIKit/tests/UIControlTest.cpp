/*
 * Checks which events a control sends for simulated touches, and how a button builds on that with
 * titles, actions and a content layout. Handlers are registered under a target address and a set
 * of events; a simulated touch then runs them synchronously, so the tests read their logs and
 * counters straight after the call. The button tests cover per-state fallback, the primary action
 * and the geometry computed from a configuration.
 */
#include "UIKit/UIControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIKit/UIButton.h"

using namespace UIKit;

namespace {

// Adds highlight changes to the same log as the events, so their relative order can be compared.
// The log pointer must be set before the first highlight change, since it is used without a check.
class RecordingControl : public UIControl {
public:
    using UIControl::UIControl;
    std::vector<std::string>* log = nullptr;
    void setHighlighted(bool h) override {
        UIControl::setHighlighted(h);
        log->push_back(h ? "highlight" : "unhighlight");
    }
};

TEST(UIControl, TouchSequencesSendTheirEventsInOrder) {
    struct Case {
        const char* name;
        void (UIControl::*drive)();
        std::vector<std::string> expected;
    };
    // The highlight goes on before touch down and off before the closing event. A tap sends the
    // primary action after touch up inside; a release outside reports the drag exit first, and
    // neither it nor a cancel triggers the primary action.
    const Case cases[] = {
        {"tap", &UIControl::simulateTap, {"highlight", "down", "unhighlight", "upInside", "primary"}},
        {"upOutside",
         &UIControl::simulateTouchUpOutside,
         {"highlight", "down", "unhighlight", "dragExit", "upOutside"}},
        {"cancel", &UIControl::simulateTouchCancel, {"highlight", "down", "unhighlight", "cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        auto control = std::make_shared<RecordingControl>();
        control->log = &log;
        // The returned lambda copies name, which is gone once record returns, but refers to the
        // log, which lives until the end of the loop body.
        auto record = [&log](const char* name) { return [&log, name](UIControl&) { log.push_back(name); }; };
        control->addTarget(&log, record("down"), UIControlEvents::touchDown());
        control->addTarget(&log, record("upInside"), UIControlEvents::touchUpInside());
        control->addTarget(&log, record("upOutside"), UIControlEvents::touchUpOutside());
        control->addTarget(&log, record("dragExit"), UIControlEvents::touchDragExit());
        control->addTarget(&log, record("cancel"), UIControlEvents::touchCancel());
        control->addAction({.title = "Go", .handler = [&log](const UIAction&) { log.push_back("primary"); }},
                           UIControlEvents::primaryActionTriggered());
        ((*control).*c.drive)();
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(control->isHighlighted());
    }
}

TEST(UIControl, DisabledControlsIgnoreTouchesAndTargetsCanBeRemoved) {
    auto control = std::make_shared<UIControl>();
    int taps = 0;
    int other = 0;
    // The counter's address serves as the target's identity, and the later removal finds its
    // registration by that key.
    control->addTarget(&taps, [&](UIControl&) { ++taps; }, UIControlEvents::touchUpInside());
    control->addTarget(
        &other, [&](UIControl&) { ++other; }, UIControlEvents::touchUpInside() | UIControlEvents::touchDown());
    control->setEnabled(false);
    control->simulateTap();
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(control->state(), UIControlState::disabled());
    control->setEnabled(true);
    // Removes one event from a registration made for two. The next tap therefore raises other
    // through touch down alone, and the union of registered events is unchanged because the first
    // target still listens for touch up inside.
    control->removeTarget(&other, UIControlEvents::touchUpInside());
    control->simulateTap();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(other, 1);  // still registered for touch down
    EXPECT_EQ(control->allControlEvents(), UIControlEvents::touchUpInside() | UIControlEvents::touchDown());
    // Sends the event directly, without a touch sequence, so taps rises from 1 to 2.
    control->sendActions(UIControlEvents::touchUpInside());
    EXPECT_EQ(taps, 2);
}

TEST(UIButton, PerStateValuesFallBackToNormal) {
    auto button = UIButton::create(UIButton::Type::system);
    button->setTitle("Save", UIControlState::normal());
    button->setTitle("Saving", UIControlState::highlighted());
    button->setTitleColor(UIColor(1, 0, 0, 1), UIControlState::normal());
    // No title was set for selected, so the normal one is used; highlighted has its own.
    EXPECT_EQ(button->title(UIControlState::selected()), "Save");
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "Saving");
    EXPECT_EQ(button->titleColor(UIControlState::disabled()), UIColor(1, 0, 0, 1));
    auto custom = UIButton::create(UIButton::Type::custom);
    EXPECT_EQ(custom->titleColor(UIControlState::normal()), UIColor::white());
}

TEST(UIButton, PrimaryActionTitlesTheButtonAndRunsOnTap) {
    int runs = 0;
    auto button = UIButton::systemButton({.title = "Copy", .handler = [&](const UIAction& a) {
                                              EXPECT_EQ(a.title, "Copy");
                                              ++runs;
                                          }});
    EXPECT_EQ(button->currentTitle(), "Copy");
    button->simulateTap();
    EXPECT_EQ(runs, 1);
    // Clearing the primary action detaches its handler, so the second tap leaves the count at 1.
    button->setPrimaryAction(std::nullopt);
    button->simulateTap();
    EXPECT_EQ(runs, 1);
}

TEST(UIButton, ConfigurationLaysOutTheContent) {
    auto button = std::make_shared<UIButton>(UIButton::Type::system, CGRect(0, 0, 200, 40));
    auto config = UIButton::Configuration::filled();
    config.title = "Next";
    config.titleFont = UIFont::systemFont(10);
    config.cornerStyle = UIButton::Configuration::CornerStyle::capsule;
    button->setConfiguration(config);
    auto layout = button->contentLayout();
    EXPECT_EQ(layout.backgroundColor, button->tintColor());
    EXPECT_EQ(layout.titleColor, UIColor::white());
    // A capsule's radius is half the height: 40 / 2 = 20.
    EXPECT_EQ(layout.cornerRadius, 20);
    // "Next": 4 × 5 points wide, one 12.1-point line rounded up, centred.
    EXPECT_EQ(layout.titleRect, CGRect(90, 13.5, 20, 13));
    // The intrinsic size is the 20 × 13 title plus padding of 24 across and 14 down.
    EXPECT_EQ(button->intrinsicContentSize(), (CGSize{44, 27}));

    UIImagePixels px = UIImagePixels::transparent(16, 16);
    config.image = UIImage(px, 1);
    config.imagePadding = 4;
    config.style = UIButton::Configuration::Style::plain;
    button->setConfiguration(config);
    layout = button->contentLayout();
    EXPECT_FALSE(layout.backgroundColor);
    // Image, padding and title are centred as one row: 16 + 4 + 20 = 40 wide, starting at (200 -
    // 40) / 2 = 80, with the title at 80 + 16 + 4 = 100. The image is centred vertically on its
    // own, at (40 - 16) / 2 = 12.
    EXPECT_EQ(layout.imageRect, CGRect(80, 12, 16, 16));
    EXPECT_EQ(layout.titleRect.origin.x, 100);
    EXPECT_TRUE(layout.imageIsTemplate);
    button->setEnabled(false);
    EXPECT_NE(button->contentLayout().titleColor, button->tintColor());
}

}  // namespace
