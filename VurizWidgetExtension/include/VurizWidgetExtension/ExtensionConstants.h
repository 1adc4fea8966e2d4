// The widget extension's module-wide values: the build flags it hands to the environment layer,
// the deep-link scheme read from its bundle, and its asset catalogue.
//
// The scheme is the main bundle's Info.plist text under "vuriz_deep_link_scheme" (unchanged, empty
// included), "vuriz" when the key is missing or not text; it and the bare scheme link are computed
// once per process. Assets are looked up by name in the extension's own bundle (the main bundle of
// the extension program); a missing asset draws nothing. Thread-safe.
//
//   DeepLinkPath::streakWidgetLink(source, size, deepLinkScheme());
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Controls.h"
#include "Foundation/Bundle.h"
#include "Foundation/PropertyList.h"
#include "VurizEnvironment/VurizMainAppValues.hpp"

namespace VurizWidgetExtension {

// Returns the build flags of this program: production, release.
VurizEnvironment::VurizMainAppValues mainAppValues();
// Registers `mainAppValues` with the environment layer (call first thing in `main`). Returns false
// when the flags were already read.
bool registerMainAppValues();

// The Info.plist key of the scheme, and the scheme used without it.
inline constexpr std::string_view deepLinkSchemeInfoKey = "vuriz_deep_link_scheme";
inline constexpr std::string_view defaultDeepLinkScheme = "vuriz";

// Returns the scheme an Info.plist value gives: its text, or "vuriz" for none or another type.
std::string deepLinkScheme(const std::optional<Foundation::PlistValue>& infoValue);
// Returns the main bundle's scheme, computed on first use and kept.
const std::string& deepLinkScheme();
// Returns the scheme followed by "://", computed on first use and kept.
const std::string& bareSchemeLink();

// Returns the extension's own bundle (the bundle of its code), found on first use and kept.
const Foundation::Bundle& widgetResourceBundle();

// The most characters (grapheme clusters) of a text from outside the extension that a widget shows: a day
// or lesson title, a tagline, the voice-mode label. No widget has room for more, and a longer text would
// only cost layout time (an unbroken word of thousands of characters costs the square of its length).
inline constexpr std::size_t widgetTextCharacterLimit = 300;
// The most code points of such a text that reach layout: ten a character, more than the longest
// emoji sequence in use (a family of four with skin tones has eleven, but is rare). One character
// may hold any number of code points (emoji joined by U+200D, a run of Hangul leading consonants, a
// letter under a heap of accents), and layout costs what the code points cost.
inline constexpr std::size_t widgetTextCodePointLimit = 10 * widgetTextCharacterLimit;
// The most code points of one character that reach layout, more than any emoji sequence holds: a
// longer character is cut, since shaping one cluster of thousands of code points costs several times
// what as many code points of ordinary characters cost.
inline constexpr std::size_t widgetCharacterCodePointLimit = 16;
// Returns the start of `text` a widget shows: all of it up to `widgetTextCharacterLimit` characters
// and `widgetTextCodePointLimit` code points, whichever comes first (the second may cut a character),
// each character cut to `widgetCharacterCodePointLimit` code points.
std::string widgetShownText(std::string_view text);

// A named image of the extension's catalogue.
struct ImageResource {
    std::string_view name;
    // Returns the image view of the asset in the extension's bundle.
    DeclarativeUI::Image image() const;
};

// A named colour of the extension's catalogue.
struct ColorResource {
    std::string_view name;
    // Returns the colour of the asset in the extension's bundle; clear when it is missing.
    DeclarativeUI::Color color() const;
};

// The catalogue, one constant per asset.
namespace WidgetAssets {
inline constexpr ColorResource widgetRowBackground{"widget-row-background"};
inline constexpr ImageResource exit{"exit"};
inline constexpr ImageResource microphone{"microphone"};
inline constexpr ImageResource vurizLogo{"vuriz-logo"};
inline constexpr ImageResource streakCountdownScene1{"streak-countdown-scene-1"};
inline constexpr ImageResource streakCountdownScene2{"streak-countdown-scene-2"};
inline constexpr ImageResource streakCountdownScene2Flame{"streak-countdown-scene-2-flame"};
inline constexpr ImageResource streakCountdownScene3{"streak-countdown-scene-3"};
inline constexpr ImageResource streakCountdownScene4{"streak-countdown-scene-4"};
inline constexpr ImageResource streakCountdownScene5{"streak-countdown-scene-5"};
inline constexpr ImageResource streakCountdownFrozen1{"streak-countdown-frozen-1"};
inline constexpr ImageResource streakCountdownFrozen2{"streak-countdown-frozen-2"};
inline constexpr ImageResource streakCountdownFrozen3{"streak-countdown-frozen-3"};
inline constexpr ImageResource streakCountdownFinal{"streak-countdown-final"};
inline constexpr ImageResource streakCountdownFinalLost{"streak-countdown-final-lost"};
inline constexpr ImageResource streakCountdownFinalRepair{"streak-countdown-final-repair"};
inline constexpr ImageResource streakCountdownFlame{"streak-countdown-flame"};
inline constexpr ImageResource streakCountdownFlamePlain{"streak-countdown-flame-plain"};
inline constexpr ImageResource homeLogoTabIcon{"home-logo-tab-icon"};
inline constexpr ImageResource streakCompletedIcon{"streak-completed-icon"};
inline constexpr ImageResource streakFrozenIcon{"streak-frozen-icon"};
inline constexpr ImageResource streakFlameActiveAlternative{"streak-flame-active-alternative"};
inline constexpr ImageResource streakFlameBlueAlternative{"streak-flame-blue-alternative"};
inline constexpr ImageResource streakFlameInactiveAlternative{"streak-flame-inactive-alternative"};

// Every asset name of the catalogue, in catalogue order.
inline constexpr std::array<std::string_view, 24> allNames{
    widgetRowBackground.name,
    exit.name,
    microphone.name,
    vurizLogo.name,
    streakCountdownScene1.name,
    streakCountdownScene2.name,
    streakCountdownScene2Flame.name,
    streakCountdownScene3.name,
    streakCountdownScene4.name,
    streakCountdownScene5.name,
    streakCountdownFrozen1.name,
    streakCountdownFrozen2.name,
    streakCountdownFrozen3.name,
    streakCountdownFinal.name,
    streakCountdownFinalLost.name,
    streakCountdownFinalRepair.name,
    streakCountdownFlame.name,
    streakCountdownFlamePlain.name,
    homeLogoTabIcon.name,
    streakCompletedIcon.name,
    streakFrozenIcon.name,
    streakFlameActiveAlternative.name,
    streakFlameBlueAlternative.name,
    streakFlameInactiveAlternative.name,
};
}  // namespace WidgetAssets

}  // namespace VurizWidgetExtension
