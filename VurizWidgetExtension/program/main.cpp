// The widget extension program: registers its build flags and runs the widget host on its bundle.
#include "VurizWidgetExtension/ExtensionConstants.h"
#include "VurizWidgetExtension/VurizWidgetBundle.h"
#include "WidgetKit/WidgetHost.h"

int main(int argc, char** argv) {
    VurizWidgetExtension::registerMainAppValues();
    return WidgetKit::widgetBundleMain(VurizWidgetExtension::VurizWidgetBundle{}, argc, argv,
                                       VurizWidgetExtension::extensionIntents());
}
