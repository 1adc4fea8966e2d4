// The catalogue's pages: every preview page of the UI kit, and the catalogue's own demo pages, joined
// to the preview registry (DebugScreenPreviews/DebugScreenPreviewProvider.h) by one explicit list.
//
// Nothing registers itself at start-up. The list names each page file by its stem, in the order the
// catalogue lists their pages, with the function of that file that registers its pages; a program that
// shows the catalogue, and a test that looks pages up, calls `registerPreviews()` before discovery.
// The previews' tests compare the list with the page files present, so a page file left out of it
// fails them. Only the catalogue program and the tests link this library, never an extension.
//   VurizUIPreviews::registerPreviews();
//   const auto previews = DebugScreenPreviews::discoverPreviews();   // or VurizUIPreviews::discoverPreviews()
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreview.h"

namespace VurizUIPreviews {

struct PreviewPageFile {
    // The file's name without its extension ("ImageViewDebugPreview").
    std::string_view stem;
    // Registers the file's pages, in the file's order.
    void (*registerPages)();
};

// Returns the page files in catalogue order, the catalogue's demo pages last.
std::span<const PreviewPageFile> previewPageFiles();

// Registers the pages of every file of the list, in its order, once per process: later calls do
// nothing. Any thread.
void registerPreviews();

// Registers every page (once), then returns the discovered previews, in catalogue order.
std::vector<DebugScreenPreviews::DebugScreenPreview> discoverPreviews();

}  // namespace VurizUIPreviews
