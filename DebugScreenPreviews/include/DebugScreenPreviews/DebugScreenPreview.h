// DebugScreenPreview: one entry of the debug catalogue, and the discovery that lists them.
//
// `discoverPreviews()` walks the registered provider classes (DebugScreenPreviewProvider.h) in
// registration order, keeps those whose type name contains "_DebugScreenPreview" (case-sensitive)
// and records each one's title, section, class name and a function that builds its view. The
// catalogue's identity of a preview is its `key()`: section, "_", title. Main thread.
//   for (const auto& p : DebugScreenPreviews::discoverPreviews()) show(p.sectionName, p.previewName);
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/View.h"
#include "Foundation/Date.h"

namespace DebugScreenPreviews {

struct DebugScreenPreview {
    std::string previewName;
    std::string sectionName;
    // The provider class's type name (it contains the marker); for information only.
    std::string className;
    // Builds a new view of the preview.
    std::function<DeclarativeUI::View()> getView;
    // When the preview was last opened; none until the catalogue applies its recents.
    std::optional<Foundation::Date> lastAccessedDate;

    // Returns the section name, "_" and the preview name.
    std::string key() const { return sectionName + "_" + previewName; }
};

// Returns the catalogue's entries, in registration order (not sorted).
std::vector<DebugScreenPreview> discoverPreviews();

}  // namespace DebugScreenPreviews
