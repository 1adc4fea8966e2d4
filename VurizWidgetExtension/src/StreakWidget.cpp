// The streak widget's declaration.
#include "VurizWidgetExtension/StreakWidget.h"

#include "DeclarativeUI/Views.h"
#include "Foundation/Bundle.h"
#include "Foundation/ProcessInfo.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizWidgetExtension/StreakWidgetProvider.h"
#include "VurizWidgetExtension/StreakWidgetViews.h"

namespace VurizWidgetExtension {

using namespace DeclarativeUI;

namespace {
// The extension's own text of a gallery literal, or the literal itself.
std::string galleryText(std::string_view literal) {
    // The literal is passed twice, as the key and as the default value, and the second is what
    // comes back when no entry exists.
    return Foundation::Bundle::main()->localizedString(literal, literal, std::nullopt);
}
}  // namespace

View StreakWidget::content(const StreakWidgetEntry& entry) {
    const Color background = VurizDesignTokens::VurizColor::lightFFFFFFDark21252C().color();
    View view = StreakWidgetEntryView{entry};
    // From iOS 17 the system expects a widget to declare its background as a container background;
    // older systems get the same colour as a plain background.
    if (Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(17)) {
        return AnyView(view.containerBackground(background, ContainerBackgroundPlacement::widget));
    }
    return view.background(background);
}

WidgetKit::WidgetConfiguration StreakWidget::body() const {
    auto configuration =
        WidgetKit::StaticConfiguration(kind, std::make_shared<const StreakWidgetProvider>(StreakWidgetDataRepository{}),
                                       &StreakWidget::content)
            .configurationDisplayName(galleryText("Streak"))
            .description(galleryText("Track your learning streak."))
            .supportedFamilies({WidgetFamily::systemSmall, WidgetFamily::systemMedium});
    // The layouts bring their own padding of 16, so the system's content margins would add to it.
    // Making the background non-removable keeps the system from dropping it in places that strip
    // widget backgrounds. Each call returns a configuration, hence the assignment.
    if (Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(17)) {
        configuration = configuration.contentMarginsDisabled().containerBackgroundRemovable(false);
    }
    return configuration;
}

}  // namespace VurizWidgetExtension
