/*
 * Tests the voice action button and its pulse rings by hosting them in a view host and reading
 * back the resulting view tree, modifiers, animation records and pixels. Most tests go through one
 * fixture that shows a button, drains the main queue and counts taps, so deferred work has run
 * before anything is checked. Showing a second button on the same fixture updates the existing
 * host, which is how changes between two states are observed. The colour test reads the button
 * directly, and the picture test renders through the voicePicture helper instead. Expected values
 * sit in tables whose row name is traced on failure.
 */
#include "VurizUI/Voice/VoiceActionButton.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/Loading/Loader.h"
#include "Voice/VoicePictures.hpp"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Icon = VoiceActionButtonIcon;

// The scope is declared before the host, so it exists before any view is built and is destroyed
// after the host is gone.
struct VoiceButtonHost {
    Dispatch::MainQueueTestScope scope;
    int taps = 0;
    std::optional<ViewHost> host;

    // Replaces any action the caller set with the tap counter. The lambda holds this, so the
    // fixture must stay where it is once a button has been shown.
    void show(VoiceActionButton button) {
        button.action = [this] { ++taps; };
        if (!host) {
            host.emplace(std::move(button), ViewHost::Options{.proposal = {200, 200}});
        } else {
            // Keeps the same host for later buttons, so the new values are compared with the old
            // ones and can produce animations, insertions and removals.
            host->setRootView(std::move(button));
            host->update();
        }
        // Drains work queued by the update, such as the start of the breathing. A test that needs
        // the state before that has to bypass show().
        scope.queue().runUntilIdle();
    }
    ViewRef root() const { return host->root(); }
    // Empty when the button shows no rings, so tests check it for presence as well as searching
    // inside it.
    std::optional<ViewRef> rings() const { return root().find<ActionButtonPulseView>(); }
    // The opacity the button as a whole is drawn at.
    double buttonOpacity() const { return root().find("Button")->modifier<OpacityModifier>()->opacity; }
    // The button measures 92 by 92, so (46, 46) is its centre. Returns what the host reports for
    // the tap, which the tests compare with whether the button acts.
    bool tapCentre() { return host->tap({46, 46}); }
};

// Resolves the colour for one scheme and writes it as RRGGBB, leaving alpha out. Channels are
// expected in 0 to 1: 28/255 becomes 28 and prints as 1C. Six digits and the terminator fit in the
// eight-byte buffer.
std::string voiceResolvedHex(const Color& color, ColorScheme scheme) {
    const auto r = color.resolve(scheme);
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", int(std::lround(r.red * 255)), int(std::lround(r.green * 255)),
                  int(std::lround(r.blue * 255)));
    return text;
}

TEST(VoiceActionButton, ColoursFollowListeningAndTheIcon) {
    struct Case {
        const char* name;
        bool listening;
        Icon icon;
        const char* circleLight;
        const char* circleDark;
        const char* iconLight;
        const char* iconDark;
    };
    // The idle rows expect one look whatever the icon or scheme. The pause row, next to the send
    // row, pins down that the blue icon belongs to send and not to listening in general.
    const Case cases[] = {
        {"idleMicrophone", false, Icon::microphone, "1C49FF", "1C49FF", "FFFFFF", "FFFFFF"},
        {"idleSend", false, Icon::send, "1C49FF", "1C49FF", "FFFFFF", "FFFFFF"},
        {"listeningMicrophone", true, Icon::microphone, "FFFFFF", "21252C", "090A0B", "FFFFFF"},
        {"listeningPause", true, Icon::pause, "FFFFFF", "21252C", "090A0B", "FFFFFF"},
        {"listeningSend", true, Icon::send, "FFFFFF", "21252C", "1C49FF", "8DA4FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VoiceActionButton button{.isListening = c.listening, .icon = c.icon};
        EXPECT_EQ(voiceResolvedHex(button.circleColor(), ColorScheme::light), c.circleLight);
        EXPECT_EQ(voiceResolvedHex(button.circleColor(), ColorScheme::dark), c.circleDark);
        EXPECT_EQ(voiceResolvedHex(button.iconColor(), ColorScheme::light), c.iconLight);
        EXPECT_EQ(voiceResolvedHex(button.iconColor(), ColorScheme::dark), c.iconDark);
    }
    // Compares addresses, not colours: the accessor has to return a reference to one shared object
    // on both calls.
    EXPECT_EQ(&VoiceActionButton::listeningSendIconColor(), &VoiceActionButton::listeningSendIconColor());
}

TEST(VoiceActionButton, ShowsTheIconOrTheLoaderAndTheRingsOnlyWhileListeningAndNotLoading) {
    struct Case {
        const char* name;
        bool listening;
        bool loading;
        Icon icon;
        bool rings;
        std::optional<double> iconSide;  // none: the loader shows
    };
    const Case cases[] = {
        {"idle", false, false, Icon::microphone, false, 40},
        {"listeningSend", true, false, Icon::send, true, 40},
        {"listeningPause", true, false, Icon::pause, true, 33},
        {"idleLoading", false, true, Icon::microphone, false, std::nullopt},
        {"listeningLoading", true, true, Icon::send, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceButtonHost h;
        h.show({.isListening = c.listening, .audioLevel = 0.6, .isLoading = c.loading, .icon = c.icon});
        // The size must be 92 by 92 in every row, so neither the rings nor the loader may change
        // the layout. The extra parentheses keep the commas in the braces from splitting the
        // macro's arguments.
        EXPECT_EQ(h.host->size(), (CGSize{92, 92}));
        EXPECT_EQ(h.rings().has_value(), c.rings);
        const std::string token(Foundation::rawValue(iconToken(c.icon)));
        // Matches by the token's name, so another image in the tree would not count as the icon.
        auto image = h.root().find([&](const ViewRef& v) { return v.image() && v.image()->name == token; });
        auto loader = h.root().find<Loader>();
        if (c.iconSide) {
            // Asserts before the dereferences below; a failure here ends the whole test, not just
            // this row.
            ASSERT_TRUE(image);
            EXPECT_FALSE(loader);
            EXPECT_EQ(image->image()->renderingMode, TemplateRenderingMode::templated);
            EXPECT_EQ(Testing::frameOf(image).size, (CGSize{*c.iconSide, *c.iconSide}));
        } else {
            ASSERT_TRUE(loader);
            EXPECT_FALSE(image);
            // The 32-point frame is measured on the loader's parent, not on the loader itself.
            EXPECT_EQ(Testing::frameOf(loader->parent()).size, (CGSize{32, 32}));
            // Reaches through the element to the component, because its size, colour and
            // accessibility flag are inputs that the tree search does not expose.
            const Loader& shown = loader->element().nodeAs<detail::ComponentNode<Loader>>()->component;
            EXPECT_EQ(shown.size, Loader::Size::small);
            EXPECT_TRUE(shown.isAccessibilityElement);
            // The loader takes the colour the icon would have had, so the expected value comes
            // from a button with the same listening state and icon.
            EXPECT_EQ(shown.color, (VoiceActionButton{.isListening = c.listening, .icon = c.icon}.iconColor()));
        }
    }
}

TEST(VoiceActionButton, TapsRunTheActionUnlessDisabledOrLoadingAndDimmingOnlyChangesOpacity) {
    struct Case {
        const char* name;
        bool disabled;
        bool inputDisabled;
        bool loading;
        bool acts;
        double opacity;
    };
    // Being disabled blocks the tap but leaves the opacity at 0.8, while disabled input dims to
    // 0.4 and still acts. The last row combines dimming with loading to show that the two effects
    // are independent.
    const Case cases[] = {
        {"enabled", false, false, false, true, 0.8},
        {"inputDisabledStillActs", false, true, false, true, 0.4},
        {"disabledKeepsOpacity", true, false, false, false, 0.8},
        {"loadingListening", false, false, true, false, 0.8},
        {"loadingAndDimmed", false, true, true, false, 0.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceButtonHost h;
        h.show({.isListening = true,
                .isDisabled = c.disabled,
                .isInputDisabled = c.inputDisabled,
                .isLoading = c.loading,
                .visibleOpacity = 0.8});
        EXPECT_EQ(h.tapCentre(), c.acts);
        h.scope.queue().runUntilIdle();
        EXPECT_EQ(h.taps, c.acts ? 1 : 0);
        EXPECT_DOUBLE_EQ(h.buttonOpacity(), c.opacity);
    }
}

TEST(VoiceActionButton, PressShrinksAndDarkensTheWholeLabelOnItsSpring) {
    VoiceButtonHost h;
    h.show({.isListening = true, .audioLevel = 0.6});
    // Holds the press open so that the pressed look can be read before endPress() lets go.
    ASSERT_TRUE(h.host->beginPress({46, 46}));
    // Finds the label by its brightness modifier. Looking for the rings beneath this same view
    // shows that they are under the scale too.
    auto pressed = h.root().find([](const ViewRef& v) { return v.modifier<BrightnessModifier>() != nullptr; });
    ASSERT_TRUE(pressed);
    EXPECT_DOUBLE_EQ(pressed->modifier<BrightnessModifier>()->amount, -0.19);
    EXPECT_DOUBLE_EQ(pressed->modifier<ScaleEffectModifier>()->x, 0.9);
    EXPECT_TRUE(pressed->find<ActionButtonPulseView>()) << "the rings shrink with the circle";
    ASSERT_TRUE(h.host->endPress());
    h.scope.queue().runUntilIdle();
    EXPECT_EQ(h.taps, 1);
    bool sprung = false;
    for (const auto& record : h.host->animations()) {
        if (record.animation && record.animation->curve == Animation::Curve::spring) {
            // Each spring record overwrites the result, so the last one in the list decides.
            sprung = record.animation->response == 0.2 && record.animation->dampingFraction == 0.6;
        }
    }
    EXPECT_TRUE(sprung);

    VoiceButtonHost disabled;
    disabled.show({.isDisabled = true});
    EXPECT_FALSE(disabled.host->beginPress({46, 46})) << "a disabled button gives no press feedback";
}

TEST(VoiceActionButton, CarriesTheIdentifierOnlyWhenGiven) {
    VoiceButtonHost h;
    h.show({.accessibilityIdentifier = "voice.main"});
    EXPECT_TRUE(h.root().findIdentifier("voice.main"));
    // Reuses the host, so this also covers removing an identifier that was already applied.
    h.show({});
    EXPECT_FALSE(
        h.root().find([](const ViewRef& v) { return v.modifier<AccessibilityIdentifierModifier>() != nullptr; }));
}

// The animation records of one update whose cause was a changed `.animation` value.
std::vector<Animation> voiceValueAnimations(const ViewHost& host) {
    std::vector<Animation> out;
    for (const auto& r : host.animations()) {
        if (r.cause == AnimationRecord::Cause::valueChange && r.animation) out.push_back(*r.animation);
    }
    return out;
}

// Durations are compared exactly, without a tolerance.
bool voiceHasAnimation(const std::vector<Animation>& animations, Animation::Curve curve, double duration) {
    for (const auto& a : animations) {
        if (a.curve == curve && a.duration == duration) return true;
    }
    return false;
}

TEST(VoiceActionButton, FadesDimmingAndCrossFadesTheLoaderButNotOpacityOrIconChanges) {
    VoiceButtonHost h;
    h.show({.icon = Icon::microphone});
    // Drops the records of the first appearance so that the dimming check sees only what the next
    // change caused.
    h.host->clearAnimations();
    h.show({.isInputDisabled = true});
    EXPECT_TRUE(voiceHasAnimation(voiceValueAnimations(*h.host), Animation::Curve::easeInOut, 0.3));

    h.host->clearAnimations();
    h.show({.isInputDisabled = true, .visibleOpacity = 0.5});
    // Leaves the button undimmed at 0.5 before clearing, so the steps that follow alter the
    // opacity and icon without touching the dimming, which does animate.
    h.show({.isInputDisabled = false, .visibleOpacity = 0.5});
    h.host->clearAnimations();
    h.show({.visibleOpacity = 0.7});
    h.show({.icon = Icon::pause, .visibleOpacity = 0.7});
    EXPECT_TRUE(voiceValueAnimations(*h.host).empty()) << "opacity and icon changes are not animated";

    h.host->clearAnimations();
    h.show({.isLoading = true, .icon = Icon::pause, .visibleOpacity = 0.7});
    EXPECT_TRUE(voiceHasAnimation(voiceValueAnimations(*h.host), Animation::Curve::easeInOut, 0.1));
    // The 0.1-second value animation alone does not prove a fade; the loader's insertion must also
    // carry an opacity transition.
    bool fadedLoader = false;
    for (const auto& r : h.host->animations()) {
        if (r.cause == AnimationRecord::Cause::insertion && r.transition &&
            r.transition->kind == Transition::Kind::opacity) {
            fadedLoader = true;
        }
    }
    EXPECT_TRUE(fadedLoader);
}

// The breathing ring's and the level ring's scale and opacity, in that order.
struct VoiceRingLook {
    double breathingScale, breathingOpacity, levelScale, levelOpacity;
};
// Reads the rings without checking for them, so the button must be listening and not loading. The
// two scaled views are told apart only by tree order, breathing ring first.
VoiceRingLook voiceRings(const VoiceButtonHost& h) {
    const auto rings =
        h.rings()->findAll([](const ViewRef& v) { return v.modifier<ScaleEffectModifier>() != nullptr; });
    EXPECT_EQ(rings.size(), 2u);
    return {rings[0].modifier<ScaleEffectModifier>()->x, rings[0].modifier<OpacityModifier>()->opacity,
            rings[1].modifier<ScaleEffectModifier>()->x, rings[1].modifier<OpacityModifier>()->opacity};
}

TEST(ActionButtonPulseView, RingsFollowTheLevel) {
    struct Case {
        const char* name;
        double level;
        double breathingOpacity, levelScale, levelOpacity;
    };
    // The rows fit a breathing opacity of 1 - 3 x level, floored at 0, a level scale of 1 + level
    // and a level opacity of 2.5 x level, with the level capped at 0.4. So 0.1 gives 0.7, 1.1 and
    // 0.25, and 0.9 gives the same as 0.4. NaN must look like silence.
    const Case cases[] = {
        {"silence", 0, 1, 1, 0},     {"quiet", 0.1, 0.7, 1.1, 0.25}, {"third", 1.0 / 3, 0, 1 + 1.0 / 3, 2.5 / 3},
        {"loudest", 0.4, 0, 1.4, 1}, {"beyond", 0.9, 0, 1.4, 1},     {"notANumber", std::nan(""), 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceButtonHost h;
        h.show({.isListening = true, .audioLevel = c.level});
        const VoiceRingLook look = voiceRings(h);
        EXPECT_NEAR(look.breathingOpacity, c.breathingOpacity, 1e-12);
        EXPECT_NEAR(look.levelScale, c.levelScale, 1e-12);
        EXPECT_NEAR(look.levelOpacity, c.levelOpacity, 1e-12);
    }
}

TEST(ActionButtonPulseView, BreathesFromAppearanceAndStartsAgainFromTheSmallRingEachListeningPhase) {
    VoiceButtonHost h;
    h.show({.isListening = true});
    EXPECT_DOUBLE_EQ(voiceRings(h).breathingScale, 1.2) << "appearance started the breathing";
    bool forever = false;
    for (const auto& a : voiceValueAnimations(*h.host)) {
        // One matching record is enough; later ones cannot reset the flag.
        forever = forever ||
                  (a.repeatsForever && a.autoreverses && a.curve == Animation::Curve::easeInOut && a.duration == 0.6);
    }
    EXPECT_TRUE(forever);

    // Loading takes the rings out of the tree, so the next listening phase has to build new ones.
    h.show({.isListening = true, .isLoading = true});
    EXPECT_FALSE(h.rings());
    h.host->clearAnimations();
    // Shown again: the new rings start small and swell once they appear.
    h.host->setRootView(VoiceActionButton{.isListening = true, .action = [] {}});
    // Updates without draining the queue, which leaves the new rings at 1.1 long enough to check.
    // Going through show() would already have moved them to 1.2.
    h.host->update();
    EXPECT_DOUBLE_EQ(voiceRings(h).breathingScale, 1.1);
    h.scope.queue().runUntilIdle();
    EXPECT_DOUBLE_EQ(voiceRings(h).breathingScale, 1.2);
}

TEST(VoiceActionButtonPictures, EachLookInLightAndDark) {
    Dispatch::MainQueueTestScope scope;
    struct Case {
        const char* name;
        VoiceActionButton button;
        unsigned circleLight, circleDark;
        bool ringsShow;
    };
    // Names also become PNG file names, so they must be unique. The dimmed colour is a blend with
    // the page: for red, 0.4 x 28 + 0.6 x 127.5 = 87.7, which rounds to 88, or 58 in hex.
    const Case cases[] = {
        {"voice-idle", {.icon = Icon::microphone}, 0x1C49FF, 0x1C49FF, false},
        {"voice-listening-send",
         {.isListening = true, .audioLevel = 0.6, .icon = Icon::send},
         0xFFFFFF,
         0x21252C,
         true},
        {"voice-listening-pause",
         {.isListening = true, .audioLevel = 0.6, .icon = Icon::pause},
         0xFFFFFF,
         0x21252C,
         true},
        {"voice-loading", {.isListening = true, .isLoading = true, .icon = Icon::send}, 0xFFFFFF, 0x21252C, false},
        {"voice-dimmed", {.isInputDisabled = true}, 0x586AB3, 0x586AB3, false},  // 0.4 over the grey page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            // Room around the button for the rings, on a mid-grey page.
            const auto px = Testing::voicePicture(View(c.button).padding(40), {172, 172}, scheme, c.name);
            const unsigned circle = scheme == ColorScheme::light ? c.circleLight : c.circleDark;
            // The picture is 92 + 2 x 40 = 172 wide, so its centre is 86. The sample lies 36 above
            // that, clear of a 40-point icon, which reaches only 20.
            EXPECT_TRUE(Testing::voiceNearColor(px.colorAt(86, 50), circle, 10)) << "inside the circle, above the icon";
            // 56 pt from the centre: outside the circle, inside the 1.4 level ring.
            const auto ring = px.colorAt(86, 86 - 56);
            // The grey page has equal red and blue, so a clear surplus of blue can only come from
            // a ring. Comparing with ringsShow also checks that the other rows leave the page bare
            // here.
            EXPECT_EQ(ring.blue > ring.red + 40, c.ringsShow) << int(ring.red) << "," << int(ring.blue);
        }
    }
}

}  // namespace
}  // namespace VurizUI
