// The building blocks of the host app's debug settings screens: rows that show a setting's title and
// value (beside it when the line has room, else below it), rows whose value can be copied, section
// headers, labels for navigation links, pickers, actions and controls, a row icon, and where the
// screen's search field goes.
//
// Texts are shown as given. A value is shown without "https://" and "http://" (anywhere in it) but
// copied whole. A value row offers copying (a context-menu button, an accessibility action and a
// hint) unless it is not copyable, its value is exactly "Not set" or "Unavailable", or it is marked
// secret: a secret row shows its value masked and never copies or announces it. Main thread only.
//   DebugSettingsValueRow("Backend", "https://api.example", DebugSettingsValuePlacement::automatic, false, true, true)
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

enum class DebugSettingsValuePlacement {
    automatic,  // beside the title when the line has room (never at accessibility text sizes), else below
    trailing,   // beside the title, whatever the width
    below,      // under the title, whatever the width
};

// Returns `value` without every "https://", then without every "http://".
std::string debugSettingsDisplayText(std::string_view value);

// Puts `value` on the general pasteboard, plays the success haptic and announces "Copied " + title.
void copyDebugSettingValue(std::string_view title, std::string_view value);

// The copy options a value row carries: the context menu's one button and the accessibility action.
struct DebugSettingsCopyOptionsModifier final : DeclarativeUI::Modifier {
    std::string menuTitle;                // "Copy value"
    std::string menuSystemImage;          // "doc.on.doc"
    std::string accessibilityHint;        // "Long press for copy options"
    std::string accessibilityActionName;  // "Copy"
    std::function<void()> copy;
    std::string_view name() const override { return "contextMenu"; }
};

struct DebugSettingsRowContent {
    std::string title;
    std::optional<std::string> value;
    DebugSettingsValuePlacement placement = DebugSettingsValuePlacement::automatic;
    bool isOverridden = false;
    bool monospacedValue = false;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

struct DebugSettingsValueRow {
    std::string title;
    std::string value;
    DebugSettingsValuePlacement placement = DebugSettingsValuePlacement::automatic;
    bool isOverridden = false;
    bool monospacedValue = false;
    bool isCopyable = true;
    // A value that must not leave the screen (a token, a key): masked, never copied or announced.
    bool isSecret = false;

    // Returns whether the row offers copying.
    bool offersCopy() const;
    DeclarativeUI::View body() const;
};

// A value row that always offers copying (unless secret or "Not set"/"Unavailable"), never monospaced.
struct DebugConfigurationSummaryRow {
    std::string title;
    std::string value;
    DebugSettingsValuePlacement placement = DebugSettingsValuePlacement::automatic;
    bool isOverridden = false;
    bool isSecret = false;

    DeclarativeUI::View body() const;
};

// The title in the case given, even under a header style that changes letter case.
struct DebugSettingsSectionHeader {
    std::string title;
    DeclarativeUI::View body() const;
};

struct DebugSettingsControlLabel {
    std::string title;
    DeclarativeUI::View body() const;
};

// A system symbol at 17 pt semibold in the secondary style, centred in 29 × 29 pt; hidden from
// accessibility.
struct DebugSettingsIcon {
    std::string systemImage;
    DeclarativeUI::View body() const;
};

struct DebugSettingsIconLabel {
    std::string title;
    std::string systemImage;
    DeclarativeUI::View body() const;
};

struct DebugSettingsNavigationLabel {
    std::string title;
    std::optional<std::string> value;
    DebugSettingsValuePlacement placement = DebugSettingsValuePlacement::automatic;
    bool isOverridden = false;
    std::optional<std::string> systemImage;
    bool monospacedValue = false;
    DeclarativeUI::View body() const;
};

// A row content with a checkmark when selected; one accessibility element valued "Selected" or
// "Not Selected".
struct DebugSettingsSelectionLabel {
    std::string title;
    std::optional<std::string> value;
    bool isSelected = false;
    DebugSettingsValuePlacement placement = DebugSettingsValuePlacement::automatic;
    bool isOverridden = false;
    bool monospacedValue = false;
    DeclarativeUI::View body() const;
};

// The title across the full width, leading-aligned; the whole rectangle takes taps.
struct DebugSettingsActionLabel {
    std::string title;
    DeclarativeUI::View body() const;
};

namespace DebugSettingsSearchBar {

enum class Placement {
    toolbar,                       // from system 26 on
    navigationBarDrawerAutomatic,  // earlier systems: the drawer under the navigation bar, shown automatically
};

// Returns where the debug settings screen puts its search field on this system.
Placement placement();

}  // namespace DebugSettingsSearchBar

}  // namespace VurizUI
