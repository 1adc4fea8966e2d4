/*
 * Checks the voice mode live activity from its JSON payloads, through its laid-out views, to the
 * intent behind its exit button. The view tests feed a content state to the banner view or to the
 * dynamic island, lay the result out at a size in points, and search the tree by view type, text
 * or image name. The intent tests swap in a WidgetTestSystem first and then read the stored flag
 * back through the app group's suite. Anything a test changes in that system has to come before
 * the intent runs.
 */
#include "VurizWidgetExtension/LiveActivities/VoiceModeLiveActivity.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"
#include "Foundation/ProcessInfo.h"
#include "VurizEnvironment/BuildEnvironment.hpp"
#include "support/ViewTesting.h"
#include "support/WidgetTestSystem.h"

namespace VurizWidgetExtension {
namespace {

using namespace DeclarativeUI;
using VoiceModeLiveActivity::Attributes;

TEST(VoiceModeLiveActivity, AttributesAreAnEmptyObjectThatDecodesFromAnyValue) {
    EXPECT_EQ(Foundation::JSONEncoder().encodeToString(Attributes{}), "{}");
    // Even an array, a bare number or null must decode: the type has no fields to look up, so the
    // shape of the JSON is of no account.
    for (const char* json : {"{}", R"({"labelText": "x", "n": 1})", "[1, 2]", "3", "\"text\"", "null"}) {
        SCOPED_TRACE(json);
        EXPECT_NO_THROW(Foundation::JSONDecoder().decode<Attributes>(json));
    }
}

TEST(VoiceModeLiveActivity, ContentStateNeedsATextLabel) {
    const Foundation::JSONDecoder decoder;
    EXPECT_EQ(decoder.decode<Attributes::ContentState>(R"({"labelText": "x"})").labelText, "x");
    EXPECT_EQ(decoder.decode<Attributes::ContentState>(R"({"labelText": "x", "extra": true})").labelText, "x");
    // The key missing, null, of the wrong type, and an array in place of the object. Each must
    // throw rather than yield an empty label.
    for (const char* json : {"{}", R"({"labelText": null})", R"({"labelText": 3})", R"(["x"])"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(decoder.decode<Attributes::ContentState>(json), Foundation::DecodingError);
    }
    EXPECT_EQ(Foundation::JSONEncoder().encodeToString(Attributes::ContentState{"Hi"}), R"({"labelText":"Hi"})");
    // Only equal values are compared, since a hash may also agree for different ones.
    EXPECT_EQ(std::hash<Attributes::ContentState>{}({"a"}), std::hash<Attributes::ContentState>{}({"a"}));
}

TEST(VoiceModeLiveActivity, ExitButtonFromSystem17WithTheLogoCentred) {
    for (const int major : {16, 17}) {
        SCOPED_TRACE(major);
        // Gives 16.2 and 17.0. The layout below must happen while this object lives, because the
        // view's buttons depend on the version in force.
        Foundation::ScopedOperatingSystemVersion version({major, major == 16 ? 2 : 0, 0});
        const auto host = testing::layOut(VoiceModeLiveActivityView{{"Listening"}}, {361, 120});
        const auto buttons = host->root().findAll("Button");
        // Fatal, because buttons[1] is read below.
        ASSERT_EQ(buttons.size(), major >= 17 ? 2u : 0u);
        if (major >= 17) {
            // The leading copy keeps its room but is hidden; the trailing one runs the exit intent.
            EXPECT_TRUE(host->root().find([](const ViewRef& r) { return r.modifier<HiddenModifier>() != nullptr; }));
            // The pointer form of any_cast gives null on a type mismatch instead of throwing,
            // hence the fatal check before the intent is used.
            const auto* intent = std::any_cast<AppIntents::AnyAppIntent>(buttons[1].buttonIntent());
            ASSERT_NE(intent, nullptr);
            EXPECT_EQ(intent->title(), "Exit Voice Mode");
            EXPECT_FALSE(intent->openAppWhenRun());
            // Equal widths on both sides are what keep the logo in the middle with buttons shown:
            // its centre must be at 361 / 2 = 180.5 here just as on 16.2, where there are none.
            EXPECT_EQ(buttons[0].frame()->width(), buttons[1].frame()->width());
        }
        const auto logo =
            host->root().find([](const ViewRef& r) { return r.image() && r.image()->name == "vuriz-logo"; });
        ASSERT_TRUE(logo);
        EXPECT_DOUBLE_EQ(logo->frame()->midX(), 361 / 2.0);
        EXPECT_EQ(logo->frame()->size, (CGSize{48, 58}));
        EXPECT_EQ(host->root().texts(), std::vector<std::string>{"Listening"});
        const auto label = host->root().findText("Listening");
        EXPECT_EQ(label->environment().multilineTextAlignment, TextAlignment::center);
    }
}

TEST(VoiceModeLiveActivity, LongLabelsWrapCentredAndEmptyOnesLeaveTheLogo) {
    const std::string longLabel =
        "Say anything you like and the tutor will answer you in the language you are learning";
    const auto host = testing::layOut(VoiceModeLiveActivityView{{longLabel}}, {361, 200});
    const auto label = host->root().findText(longLabel);
    ASSERT_TRUE(label);
    // The height of a one-line label serves as the yardstick, so no font's line height is written
    // into the test.
    const auto oneLine = testing::layOut(VoiceModeLiveActivityView{{"Hi"}}, {361, 200});
    EXPECT_GE(label->frame()->height(), 2 * oneLine->root().findText("Hi")->frame()->height());  // several lines
    EXPECT_DOUBLE_EQ(label->frame()->midX(), 361 / 2.0);
    EXPECT_EQ(label->environment().foregroundColor, Color::white());

    const auto empty = testing::layOut(VoiceModeLiveActivityView{{""}}, {361, 120});
    EXPECT_TRUE(empty->root().find([](const ViewRef& r) { return r.image() && r.image()->name == "vuriz-logo"; }));
    // An empty label still has its text view in the tree; it is not dropped.
    EXPECT_TRUE(empty->root().findText(""));
}

TEST(VoiceModeLiveActivity, DynamicIslandShowsLogoAndMicrophone) {
    // The first braces are the empty attributes, the second the content state.
    const auto island = VoiceModeLiveActivityWidget::dynamicIsland({{}, {"Hi"}});
    ASSERT_EQ(island.expandedRegions().size(), 1u);
    EXPECT_EQ(island.expandedRegions()[0].position, WidgetKit::DynamicIslandExpandedRegionPosition::bottom);
    EXPECT_FALSE(island.widgetURL());
    EXPECT_FALSE(island.contentMargins(WidgetKit::DynamicIslandMode::expanded));
    // Lists the images of one region laid out alone. The comparisons are on whole vectors, so an
    // extra image fails as well as a missing one.
    const auto names = [](const View& view) { return testing::imageNames(testing::layOut(view, {40, 25})->root()); };
    EXPECT_EQ(names(island.compactLeading()), std::vector<std::string>{"vuriz-logo"});
    EXPECT_EQ(names(island.compactTrailing()), std::vector<std::string>{"microphone"});
    EXPECT_EQ(names(island.minimal()), std::vector<std::string>{"vuriz-logo"});
    const auto trailing = testing::layOut(island.compactTrailing(), {40, 25});
    const auto microphone = trailing->root().find("Image");
    // Not resizable, it keeps its own size in the 40 by 25 proposal; as a template it is drawn in
    // the foreground colour.
    EXPECT_FALSE(microphone->image()->isResizable);
    EXPECT_EQ(microphone->image()->renderingMode, TemplateRenderingMode::templated);
}

TEST(VoiceModeLiveActivity, ALongLabelFitsTheExpandedIslandWithTheButtonWhole) {
    // Labels of 100 characters: Latin words, and Japanese, whose fallback font sets taller lines.
    std::string latin;
    while (latin.size() < 100) latin += "Speak freely ";
    // The phrase has 13 characters, so the loop stops at 8 * 13 = 104 and the last four are cut
    // off.
    latin.resize(100);
    std::string japanese;
    // Ten characters a round make 100, each three bytes in UTF-8. The 12-byte prefix in the trace
    // below therefore ends between characters, after the fourth.
    for (int i = 0; i < 10; ++i) japanese += "\u8a71\u3057\u304b\u3051\u3066\u304f\u3060\u3055\u3044\u3002";
    for (const CGFloat screen : {393.0, 375.0}) {
        for (const std::string& text : {latin, japanese}) {
            SCOPED_TRACE(std::to_string(screen) + " " + text.substr(0, 12));
            // Framed as the widget host frames the expanded island: the screen less 11 points a side, 84 to 160
            // points high as its content asks, cut to its rounded shape.
            const View island = VoiceModeLiveActivityWidget::dynamicIsland({{}, {text}})
                                    .expandedContent()
                                    .frame(FlexibleFrame{.minWidth = screen - 22,
                                                         .maxWidth = screen - 22,
                                                         .minHeight = 84,
                                                         .maxHeight = 160,
                                                         .alignment = Alignment::top()});
            ViewHost::Options options;
            // With no height proposed, the content itself decides where the island lands between
            // 84 and 160 points.
            options.proposal = {screen - 22, std::nullopt};
            options.textMeasurer = makePangoTextMeasurer();
            ViewHost host(island, options);
            host.update();
            // The lowest point the label may reach: the island's height less its bottom content
            // margin.
            const CGFloat inner = host.size().height - WidgetKit::systemExpandedContentMargin;
            const auto label = host.root().findText(text);
            ASSERT_TRUE(label);
            const auto drawn = label->drawnText();
            // The label ends in an ellipsis inside the island's margins rather than being sliced by its edge.
            EXPECT_LE(label->frame()->maxY(), inner + 1e-3);
            // The drawn lines must fit the label's own frame too, or text would spill out of a
            // frame that is itself well placed.
            EXPECT_LE(drawn->measurement.size.height, label->frame()->height() + 1e-3);
            // Shows that the text really was too long, so the fit is not owed to a short label.
            EXPECT_TRUE(drawn->measurement.truncated);
            // Buttons are held to the island's full height, not to the inner limit used for the
            // label.
            for (const ViewRef& button : host.root().findAll("Button")) {
                EXPECT_GE(button.frame()->minY(), 0);
                EXPECT_LE(button.frame()->maxY(), host.size().height);
            }
        }
    }
}

TEST(VoiceModeLiveActivity, ExitIntentSetsTheFlagInTheAppGroupSuite) {
    testing::WidgetTestSystem system;
    const AppIntents::AnyAppIntent intent = VoiceModeLiveActivity::ExitVoiceModeIntent{};
    EXPECT_EQ(intent.title(), "Exit Voice Mode");
    // False beforehand, so the true read later is the intent's doing.
    EXPECT_FALSE(system.suite()->boolForKey("exitTrueVoiceModeKey"));
    EXPECT_EQ(intent.performAndWait(), AppIntents::IntentResult::result());
    // Read back through a fresh store of the suite the app group's name gives.
    EXPECT_EQ(
        Foundation::UserDefaults::suite(VurizEnvironment::appGroupIdentifier())->value<bool>("exitTrueVoiceModeKey"),
        true);
    // A second run must leave the flag set: the intent stores true and does not toggle.
    intent.performAndWait();
    EXPECT_TRUE(system.suite()->boolForKey("exitTrueVoiceModeKey"));
    EXPECT_FALSE(system.standard()->objectForKey("exitTrueVoiceModeKey"));
}

TEST(VoiceModeLiveActivity, ExitIntentWithoutTheSuiteLeavesNoTrace) {
    testing::WidgetTestSystem system;
    system.breakAppGroups();
    // The intent still returns its ordinary result, and the flag must not fall back to the
    // standard defaults.
    EXPECT_EQ(AppIntents::AnyAppIntent(VoiceModeLiveActivity::ExitVoiceModeIntent{}).performAndWait(),
              AppIntents::IntentResult::result());
    EXPECT_FALSE(system.standard()->objectForKey("exitTrueVoiceModeKey"));
}

}  // namespace
}  // namespace VurizWidgetExtension
