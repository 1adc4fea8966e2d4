// The type-erased widget configuration and its settings.
#include "WidgetKit/WidgetConfiguration.h"

#include <algorithm>

namespace WidgetKit {

// Keeps a widget's kind, its settings and the source that answers for its provider. The setters
// are const and return a changed copy, so calls can be chained and the configuration they start
// from keeps its values. A new configuration offers the four system families; accessory families
// must be asked for through supportedFamilies(). A placeholder is returned directly, while
// snapshot and timeline requests go to the source with a completion that receives the answer.
WidgetConfiguration::WidgetConfiguration(std::string kind, Source source)
    : kind_(std::move(kind)),
      source_(std::move(source)),
      families_{WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge,
                WidgetFamily::systemExtraLarge} {}

bool WidgetConfiguration::supports(WidgetFamily family) const {
    return std::find(families_.begin(), families_.end(), family) != families_.end();
}

WidgetConfiguration WidgetConfiguration::configurationDisplayName(std::string name) const {
    WidgetConfiguration copy = *this;
    copy.displayName_ = std::move(name);
    return copy;
}

WidgetConfiguration WidgetConfiguration::description(std::string text) const {
    WidgetConfiguration copy = *this;
    copy.description_ = std::move(text);
    return copy;
}

// Replaces the whole list instead of adding to it. Order matters: the widget host takes the first
// entry when a request names no family. With an empty list, supports() refuses every family.
WidgetConfiguration WidgetConfiguration::supportedFamilies(std::vector<WidgetFamily> families) const {
    WidgetConfiguration copy = *this;
    copy.families_ = std::move(families);
    return copy;
}

WidgetConfiguration WidgetConfiguration::contentMarginsDisabled() const {
    WidgetConfiguration copy = *this;
    copy.contentMarginsDisabled_ = true;
    return copy;
}

WidgetConfiguration WidgetConfiguration::containerBackgroundRemovable(bool removable) const {
    WidgetConfiguration copy = *this;
    copy.containerBackgroundRemovable_ = removable;
    return copy;
}

AnyTimelineEntry WidgetConfiguration::placeholder(const TimelineProviderContext& context) const {
    return source_.placeholder(context);
}

void WidgetConfiguration::getSnapshot(const TimelineProviderContext& context,
                                      std::function<void(AnyTimelineEntry)> completion) const {
    source_.snapshot(context, std::move(completion));
}

void WidgetConfiguration::getTimeline(const TimelineProviderContext& context,
                                      std::function<void(AnyTimeline)> completion) const {
    source_.timeline(context, std::move(completion));
}

}  // namespace WidgetKit
