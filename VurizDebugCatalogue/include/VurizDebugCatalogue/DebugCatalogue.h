// The debug catalogue as a program: lists every registered preview of the UI kit, renders one or all
// of them to PNG files (light, dark, and right to left where that changes the picture), and renders
// the catalogue screen itself, searched or opened on a preview.
//
// Previews are found through the registry (DebugScreenPreviews/DebugScreenPreviewProvider.h), which the
// program fills from the kit's page list first (VurizUIPreviews/PreviewPages.h): a page on that list
// is listed and rendered with no change here. A preview is named by its key ("Design System_Design
// System - List") or by its title, ignoring case; a title shared by several previews names the first. The program never goes on the network: remote images
// stay in their loading state. Main thread only.
//   VurizDebugCatalogue list
//   VurizDebugCatalogue render "Design System - List" --out list.png --dark --device iphone-se
//   VurizDebugCatalogue render-all out/catalogue
//   VurizDebugCatalogue screen --out screen.png --search design --open "Hello World"
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DeclarativeUI/Geometry.h"

namespace VurizDebugCatalogue {

// A screen size previews are rendered for.
struct Device {
    std::string name;
    DeclarativeUI::CGSize size;
    bool isPad = false;
};

// Returns the known devices; the first is the default.
const std::vector<Device>& devices();
// Returns the device called `name`, or none.
std::optional<Device> deviceNamed(std::string_view name);

struct RenderSettings {
    bool dark = false;
    bool rightToLeft = false;
    Device device = devices().front();
    // Pixels per point: the widgets' scale, so kit pictures are as sharp as widget pictures.
    double scale = 3;
};

// Returns the previews as a JSON array of objects with "name", "section", "key" and "className", in
// registration order.
std::string listJSON(const std::vector<DebugScreenPreviews::DebugScreenPreview>& previews);

// Returns the preview with key `name`, else the first whose title equals it ignoring case, else none.
std::optional<DebugScreenPreviews::DebugScreenPreview> findPreview(
    const std::vector<DebugScreenPreviews::DebugScreenPreview>& previews, std::string_view name);

// Renders the preview full width on the device's background, as tall as its content (at least the
// device's height), to a PNG file. Throws std::runtime_error when `out` does not end in ".png" or the
// file cannot be written (its folder is never made).
void renderPreview(const DebugScreenPreviews::DebugScreenPreview& preview, const RenderSettings& settings,
                   const std::filesystem::path& out);

// What the catalogue screen shows before it is drawn: pins, a search, an opened preview.
struct ScreenScript {
    // Previews (named as for `findPreview`) whose pin buttons are tapped, in order.
    std::vector<std::string> pins;
    // Previews opened from the list and closed again, in order (they fill the recents).
    std::vector<std::string> visits;
    // Text typed into the search field.
    std::optional<std::string> search;
    // A preview whose row is tapped last, so the picture shows it pushed on the list.
    std::optional<std::string> open;
};

// Renders the catalogue screen at the device's size after playing `script` on it, to a PNG file as
// `renderPreview` does. Throws std::runtime_error for a preview name that matches nothing, a row that
// is not on the screen, or a file as `renderPreview` does.
void renderScreen(const ScreenScript& script, const RenderSettings& settings, const std::filesystem::path& out);

// One picture written by `renderAll`.
struct RenderedPicture {
    std::string key;
    std::string section;
    std::string title;
    std::string variant;  // "light", "dark" or "rtl"
    std::string file;     // relative to the folder
};

// Told after each drawing of `renderAll`: how many are done of how many, and the file written.
using RenderProgress = std::function<void(std::size_t done, std::size_t total, const std::string& file)>;

// Renders every preview into `folder` in light and dark (and right to left when that picture differs
// from the light one), plus the catalogue screen (light, dark and right to left, searched, and opened
// on a preview), and writes "index.html" showing them by section, each page under an anchor of its
// own, and "catalogue.json" listing them. Makes `folder`, but not missing folders above it. Returns
// the pictures written.
std::vector<RenderedPicture> renderAll(const std::filesystem::path& folder, double scale = 3,
                                       const RenderProgress& progress = {});
// The same for the given previews only (the catalogue screen still lists every registered one).
std::vector<RenderedPicture> renderAll(const std::filesystem::path& folder,
                                       const std::vector<DebugScreenPreviews::DebugScreenPreview>& previews,
                                       double scale = 2, const RenderProgress& progress = {});

// The program: "list", "render NAME --out FILE [--dark] [--rtl] [--device NAME] [--scale S]",
// "render-all DIR [--scale S]", "screen --out FILE [--dark] [--device NAME] [--pin NAME]...
// [--visit NAME]... [--search TEXT] [--open NAME]". Returns the exit status; failures are one line
// on standard error.
int catalogueMain(int argc, char** argv);

}  // namespace VurizDebugCatalogue
