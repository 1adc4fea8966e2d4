/*
 * Holds the process-wide switch for automation markers and the declarative wrapper around
 * AutomationStateMarkerView. The view modifier consults the switch and, when it is on and an
 * identifier is given, places a marker in the view's background.
 */
#include "VurizUI/Automation/AutomationStateMarkers.h"

#include <atomic>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/ProcessInfo.h"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

// The mere presence of the variable turns markers on, whatever its value. Later setEnabled calls
// override that start value.
std::atomic<bool>& markerSwitch() {
    // Read once, on first access, thread-safely (static initialisation).
    static std::atomic<bool> enabled(
        Foundation::ProcessInfo::processInfo().environmentValue(AutomationStateMarkers::testRunnerKey).has_value());
    return enabled;
}

}  // namespace

bool AutomationStateMarkers::isEnabled() { return markerSwitch().load(); }

void AutomationStateMarkers::setEnabled(bool enabled) { markerSwitch().store(enabled); }

// Only the exact text "1" switches markers on; "true" or a missing key leaves the switch as it
// was, so this never turns it off.
void AutomationStateMarkers::enableIfRequested(const std::map<std::string, std::string>& environment) {
    const auto it = environment.find(std::string(environmentKey));
    if (it != environment.end() && it->second == "1") setEnabled(true);
}

std::shared_ptr<AutomationStateMarkerView> AutomationStateMarker::makeUIView(const Context& context) const {
    auto view = std::make_shared<AutomationStateMarkerView>(UIKit::CGRect{});
    // Creation goes through the update path, so a new view and a reused one are filled in alike.
    updateUIView(*view, context);
    return view;
}

void AutomationStateMarker::updateUIView(AutomationStateMarkerView& view, const Context&) const {
    view.setIdentifier(identifier);
    view.setValue(value);
}

View AutomationStateMarker::body(DeclarativeUI::Context& context) const {
    View marker = UIViewRepresentable::body(context).accessibilityIdentifier(identifier);
    if (value) marker = marker.accessibilityValue(*value);
    return marker;
}

namespace ViewExt {

View automationStateMarker(const View& view, const std::optional<std::string>& identifier,
                           const std::optional<std::string>& value) {
    // The switch is read when the modifier is applied; flipping it does not by itself alter views
    // already built.
    if (!AutomationStateMarkers::isEnabled() || !identifier) return view.background(EmptyView());
    // Hit testing is off so that the marker takes no touches.
    return view.background(View(AutomationStateMarker{*identifier, value}).allowsHitTesting(false));
}

View accessibilityIdentifier(const View& view, const std::optional<std::string>& identifier) {
    return identifier ? view.accessibilityIdentifier(*identifier) : view;
}

}  // namespace ViewExt
}  // namespace VurizUI
