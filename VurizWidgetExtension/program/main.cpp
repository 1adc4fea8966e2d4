// The widget extension program: registers its build flags and runs the widget host on its bundle.
#include <malloc.h>

#include "Foundation/LocaleEnvironment.h"
#include "Foundation/StandardDescriptors.h"
#include "VurizLocalization/TextExt.h"
#include "VurizWidgetExtension/ExtensionConstants.h"
#include "VurizWidgetExtension/VurizWidgetBundle.h"
#include "WidgetKit/WidgetHost.h"

int main(int argc, char** argv) {
    // First of all, before anything runs glib: a language variable that is not UTF-8 would end the
    // program inside the vector-picture library.
    Foundation::removeLocaleVariablesThatAreNotUTF8();
    // The system runs the extension once per request under a memory limit, and what counts is the
    // memory the process has written. Two allocator settings keep that down: large blocks (the
    // picture being drawn, the PNG's bytes) always get pages of their own, returned when freed,
    // instead of the allocator raising that size after the first such block is freed and keeping
    // them in its heap; and the short-lived threads of the text layout library share one heap
    // instead of each starting another.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 1);
    // Before anything opens a file: a closed standard output would otherwise receive it.
    if (!Foundation::ensureStandardDescriptorsOpen()) return 1;
    VurizWidgetExtension::registerMainAppValues();
    VurizLocalization::TextExt::shapeTextsInCurrentLanguage();
    return WidgetKit::widgetBundleMain(VurizWidgetExtension::VurizWidgetBundle{}, argc, argv,
                                       VurizWidgetExtension::extensionIntents());
}
