// DebugScreenPreview: one entry of the debug catalogue, and the discovery that lists them.
//
// `discoverPreviews()` walks the registered provider classes (DebugScreenPreviewProvider.h) in
// registration order, keeps those whose type name contains "_DebugScreenPreview" (case-sensitive)
// and records each one's title, section, class name and a function that builds its view. The
// catalogue's identity of a preview is its `key()`: section, "_", title, where a "_" or a backslash
// inside the section gets a backslash before it, so that "A_B" + "C" and "A" + "B_C" stay apart
// (sections with neither keep the plain form, "Demo_Hello World"). Main thread.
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

    // Returns the section name (its "_" and backslashes escaped), "_" and the preview name.
    std::string key() const;
};

// Returns the catalogue's entries, in registration order (not sorted).
std::vector<DebugScreenPreview> discoverPreviews();

}  // namespace DebugScreenPreviews
