/*
 * Expands the page list into a constant table of names and registration functions, runs those
 * functions once per process, and returns the previews discovered afterwards. Discovery registers
 * first, so its callers need no set-up call.
 */
#include "VurizUIPreviews/PreviewPages.h"

#include <mutex>

#include "DebugScreenPreviews/DemoDebugPreviews.h"
#include "PreviewPageList.h"

namespace VurizUIPreviews {

std::span<const PreviewPageFile> previewPageFiles() {
#define VURIZ_PREVIEW_PAGE_FILE_ENTRY(stem) PreviewPageFile{#stem, pages::stem},
    // The table is static because the returned span only points at it. The demo entry comes after
    // the expanded list, which keeps the demo pages last.
    static constexpr PreviewPageFile files[] = {
        VURIZ_PREVIEW_PAGE_FILES(VURIZ_PREVIEW_PAGE_FILE_ENTRY)
            PreviewPageFile{"DemoDebugPreviews", DebugScreenPreviews::registerDemoPreviews},
    };
#undef VURIZ_PREVIEW_PAGE_FILE_ENTRY
    return files;
}

void registerPreviews() {
    static std::once_flag once;
    // Concurrent first callers wait here until the pages are registered, and later calls do
    // nothing, so no page is registered twice.
    std::call_once(once, [] {
        for (const PreviewPageFile& file : previewPageFiles()) file.registerPages();
    });
}

std::vector<DebugScreenPreviews::DebugScreenPreview> discoverPreviews() {
    registerPreviews();
    return DebugScreenPreviews::discoverPreviews();
}

}  // namespace VurizUIPreviews
