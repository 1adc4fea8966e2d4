// The widget host's command line: one request word and options, read into a `HostRequest`.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "DeclarativeUI/Environment.h"
#include "Foundation/Date.h"
#include "WidgetKit/ActivityConfiguration.h"
#include "WidgetKit/WidgetFamily.h"

namespace WidgetKit::detail {

// What the host is asked to do.
struct HostRequest {
    enum class Kind {
        placeholder,  // the provider's placeholder entry
        snapshot,     // one snapshot entry
        timeline,     // a timeline
        widgets,      // the list of the bundle's widgets
        activity,     // one presentation of a live activity
        intent,       // runs an app intent
        help,         // the usage text
    };
    Kind request = Kind::help;
    std::optional<std::string> kind;
    std::optional<WidgetFamily> family;
    std::optional<Foundation::Date> now;
    DeclarativeUI::ColorScheme colorScheme = DeclarativeUI::ColorScheme::light;
    WidgetRenderingMode renderingMode = WidgetRenderingMode::fullColor;
    Device device = Device::phone3x();
    bool isPreview = false;
    std::optional<std::string> renderPath;
    // Live activities: the JSON files of the attributes and content state, the presentation, and
    // whether the Dynamic Island is limited in width.
    std::optional<std::string> attributesPath;
    std::optional<std::string> statePath;
    ActivityPresentation presentation = ActivityPresentation::lockScreen;
    bool isDynamicIslandLimitedInWidth = false;
    // The intent to run.
    std::optional<std::string> intentName;
};

// A command line the host cannot run; `what()` says why, in one line.
class HostUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns the request of `arguments` (program name excluded). Options take their value as the next
// argument or after "=". Throws HostUsageError.
HostRequest parseHostArguments(const std::vector<std::string>& arguments);

// Returns the usage text for the program called `program`.
std::string hostUsage(std::string_view program);

}  // namespace WidgetKit::detail
