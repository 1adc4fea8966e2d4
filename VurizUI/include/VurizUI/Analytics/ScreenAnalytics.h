// Screen analytics for declarative screens: shown when the view appears (with the application state
// and the screen name merged over the caller's extra properties), left when it disappears, and, when
// asked, a "Screenshot Captured" event for each screenshot taken while it is on screen.
//   ViewExt::trackScreenView(screen, "Lesson Summary", {{{"lessonId", AnyValue("42")}}}, true, analytics)
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"
#include "Foundation/AnyValue.h"
#include "VurizAnalytics/AnalyticsProtocol.hpp"

namespace VurizUI {

using ScreenViewProperties = std::map<std::string, std::optional<Foundation::AnyValue>>;

// Returns the parameters of a shown screen: the caller's present extras, then "applicationState" and
// "screen", which always win over extras of the same name.
VurizAnalytics::AnalyticsParameters screenViewParameters(const std::string& screenName,
                                                         const std::optional<ScreenViewProperties>& properties,
                                                         const std::string& applicationState);

struct ScreenViewTracker {
    DeclarativeUI::View content;
    std::string screenName;
    std::optional<ScreenViewProperties> properties;
    bool tracksScreenshots = false;
    std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

namespace ViewExt {

DeclarativeUI::View trackScreenView(const DeclarativeUI::View& view, std::string screenName,
                                    std::optional<ScreenViewProperties> properties, bool tracksScreenshots,
                                    std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics);

}  // namespace ViewExt
}  // namespace VurizUI
