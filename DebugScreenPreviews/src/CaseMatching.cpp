// Lower-casing and case-insensitive comparison for the catalogue's search and its look-up by title.
#include <string>
#include <string_view>

#include "DebugScreenPreviews/DebugScreenPreviewViewModel.h"
#include "Foundation/CaseMapping.h"
#include "Foundation/Unicode.h"

namespace DebugScreenPreviews {

std::string lowercased(std::string_view text) { return Foundation::Unicode::lowercased(text); }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return Foundation::Unicode::nfc(Foundation::Unicode::caseFolded(a)) ==
           Foundation::Unicode::nfc(Foundation::Unicode::caseFolded(b));
}

}  // namespace DebugScreenPreviews
