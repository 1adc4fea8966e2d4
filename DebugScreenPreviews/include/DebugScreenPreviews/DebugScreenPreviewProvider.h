// DebugScreenPreviewProvider: what a page of the debug catalogue provides, and how it gets listed.
//
// A provider is a type with three static members, in this order: `makeView()` (a new type-erased view
// of the page, built each time the page is shown), `previewName()` (its title) and `sectionName()`
// (the catalogue section it is listed under). There is no run-time list of classes to walk, so each
// page file has a function that registers its providers under type names that contain the marker
// "_DebugScreenPreview"; discovery keeps the registered classes with that marker, in registration
// order. Registration is thread-safe; providers run on the main thread.
//
// Nothing registers at start-up: the kit's page list (VurizUIPreviews/PreviewPages.h) calls each page
// file's function, in catalogue order, when a program or test asks for the catalogue. A page file
// defines its function as below, named after the file, and gets a line in that list:
//   struct ImageViewDebugPreview_DebugScreenPreview {
//       static DeclarativeUI::View makeView();
//       static std::string previewName() { return "ImageView - Loading placeholder"; }
//       static std::string sectionName() { return "General"; }
//   };
//   void VurizUIPreviews::pages::ImageViewDebugPreview() {
//       DebugScreenPreviews::registerDebugScreenPreview<ImageViewDebugPreview_DebugScreenPreview>(
//           "ImageViewDebugPreview_DebugScreenPreview");
//   }
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DeclarativeUI/View.h"

namespace DebugScreenPreviews {

// The marker every provider's type name contains.
inline constexpr std::string_view debugScreenPreviewMarker = "_DebugScreenPreview";

template <class P>
concept DebugScreenPreviewProvider = requires {
    { P::makeView() } -> std::convertible_to<DeclarativeUI::View>;
    { P::previewName() } -> std::convertible_to<std::string>;
    { P::sectionName() } -> std::convertible_to<std::string>;
};

// One registered provider class: its type name and its three requirements.
struct RegisteredPreviewClass {
    std::string className;
    std::function<DeclarativeUI::View()> makeView;
    std::function<std::string()> previewName;
    std::function<std::string()> sectionName;
};

// Adds a provider class to the process's registry (any thread, static initialisation included).
void registerPreviewClass(RegisteredPreviewClass previewClass);
// Returns the registered classes, in registration order.
std::vector<RegisteredPreviewClass> registeredPreviewClasses();

// Registers provider P under `className`; returns true.
template <DebugScreenPreviewProvider P>
bool registerDebugScreenPreview(std::string className) {
    registerPreviewClass({std::move(className), [] { return DeclarativeUI::View(P::makeView()); },
                          [] { return std::string(P::previewName()); }, [] { return std::string(P::sectionName()); }});
    return true;
}

}  // namespace DebugScreenPreviews
