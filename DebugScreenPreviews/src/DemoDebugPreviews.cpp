/*
 * Defines two one-line text pages and registers them for the catalogue. A view model discovers
 * previews only while it is being constructed, so registration has to come before that for the
 * pages to appear.
 */
#include "DebugScreenPreviews/DemoDebugPreviews.h"

#include <mutex>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Text.h"

namespace DebugScreenPreviews {
namespace {

struct Demo_HelloWorld_DebugScreenPreview {
    static DeclarativeUI::View makeView() { return DeclarativeUI::Text("Hello, World!"); }
    static std::string previewName() { return "Hello World"; }
    static std::string sectionName() { return "Demo"; }
};

// The page that stands beside the module's own design-time preview, XcodePreview.
struct XcodePreview_DebugScreenPreview {
    static DeclarativeUI::View makeView() { return DeclarativeUI::Text("XCode Preview: Hello world"); }
    static std::string previewName() { return "XCode Preview"; }
    static std::string sectionName() { return "Demo"; }
};

}  // namespace
}  // namespace DebugScreenPreviews

void DebugScreenPreviews::registerDemoPreviews() {
    static std::once_flag once;
    // The registry keeps repeats, so without the flag a second call would list both pages twice. A
    // concurrent caller waits here until the first has registered both.
    std::call_once(once, [] {
        registerDebugScreenPreview<Demo_HelloWorld_DebugScreenPreview>("Demo_HelloWorld_DebugScreenPreview");
        registerDebugScreenPreview<XcodePreview_DebugScreenPreview>("XcodePreview_DebugScreenPreview");
    });
}
