// The widget extension program: registers its build flags and runs the widget host on its bundle.
#include "Foundation/StandardDescriptors.h"
#include "VurizWidgetExtension/ExtensionConstants.h"
#include "VurizWidgetExtension/VurizWidgetBundle.h"
#include "WidgetKit/WidgetHost.h"

int main(int argc, char** argv) {
    // Before anything opens a file: a closed standard output would otherwise receive it.
    if (!Foundation::ensureStandardDescriptorsOpen()) return 1;
    VurizWidgetExtension::registerMainAppValues();
    return WidgetKit::widgetBundleMain(VurizWidgetExtension::VurizWidgetBundle{}, argc, argv,
                                       VurizWidgetExtension::extensionIntents());
}
