// Automation markers: invisible views that tell UI automation which screen (accessibility identifier)
// is showing and in what state (accessibility value), without reading what the user sees. Markers
// exist only while switched on: from the start in a process run by the UI-test runner
// ("XCTestConfigurationFilePath" in the environment), or on request with VURIZ_AUTOMATION_MARKERS=1.
//   ViewExt::automationStateMarker(screen, "lesson.summary", isLoading ? "loading" : "ready")
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "DeclarativeUI/UIViewControllerRepresentable.h"
#include "DeclarativeUI/View.h"
#include "VurizUI/Automation/AutomationStateMarkerView.h"

namespace VurizUI {

class AutomationStateMarkers {
public:
    AutomationStateMarkers() = delete;

    // The variable that switches markers on when it is exactly "1".
    static constexpr std::string_view environmentKey = "VURIZ_AUTOMATION_MARKERS";
    // The variable whose presence (any value) marks a run by the UI-test runner.
    static constexpr std::string_view testRunnerKey = "XCTestConfigurationFilePath";

    // Whether markers are made. Starts, on first access, from whether the test runner's variable is
    // present; changed only by `setEnabled` and `enableIfRequested`.
    static bool isEnabled();
    static void setEnabled(bool enabled);
    // Switches markers on when `environment` holds the request exactly; never switches them off.
    static void enableIfRequested(const std::map<std::string, std::string>& environment);
};

// The invisible marker a declarative screen plants behind its content: it hosts a UIKit marker view
// that carries the identifier and value for automation and takes no touches; the declarative view
// reports them too.
struct AutomationStateMarker : DeclarativeUI::UIViewRepresentable<AutomationStateMarker, AutomationStateMarkerView> {
    std::string identifier;
    std::optional<std::string> value;

    AutomationStateMarker(std::string identifier, std::optional<std::string> value)
        : identifier(std::move(identifier)), value(std::move(value)) {}
    std::shared_ptr<AutomationStateMarkerView> makeUIView(const Context& context) const;
    void updateUIView(AutomationStateMarkerView& view, const Context& context) const;
    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

namespace ViewExt {

// Puts an automation marker behind `view` while markers are on and an identifier is given.
DeclarativeUI::View automationStateMarker(const DeclarativeUI::View& view, const std::optional<std::string>& identifier,
                                          const std::optional<std::string>& value = std::nullopt);
// Gives `view` the accessibility identifier when one is given; `view` unchanged otherwise.
DeclarativeUI::View accessibilityIdentifier(const DeclarativeUI::View& view,
                                            const std::optional<std::string>& identifier);

}  // namespace ViewExt
}  // namespace VurizUI
