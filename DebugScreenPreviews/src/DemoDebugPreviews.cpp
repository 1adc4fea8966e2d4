// The catalogue's own two pages, in section "Demo": the smallest possible previews, so that the
// catalogue always has something to show.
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

// Registered at start-up; the module's build keeps this symbol, and so this file, in every program.
extern "C" {
bool vurizDebugPreview_DemoDebugPreviews =
    DebugScreenPreviews::registerDebugScreenPreview<DebugScreenPreviews::Demo_HelloWorld_DebugScreenPreview>(
        "Demo_HelloWorld_DebugScreenPreview") &&
    DebugScreenPreviews::registerDebugScreenPreview<DebugScreenPreviews::XcodePreview_DebugScreenPreview>(
        "XcodePreview_DebugScreenPreview");
}
