// The debug catalogue program: every registered preview of the UI kit, listed and rendered.
#include <malloc.h>

#include "Foundation/LocaleEnvironment.h"
#include "VurizDebugCatalogue/DebugCatalogue.h"
#include "VurizEnvironment/VurizMainAppValues.hpp"
#include "VurizLocalization/TextExt.h"

namespace {

// Blocks up to this size are kept in the heap when freed rather than handed back to the system.
constexpr int kKeptBlockBytes = 64 << 20;

}  // namespace

int main(int argc, char** argv) {
    // First of all, before anything runs glib: a language variable that is not UTF-8 would end the
    // program inside the vector-picture library.
    Foundation::removeLocaleVariablesThatAreNotUTF8();
    // Each page is drawn into page-sized images, one after another (the page, its offscreen layers,
    // its shadows' working copies). With the allocator's defaults each such block is mapped afresh or
    // the heap's top is trimmed after it is freed, so every page faults its memory in again, zeroed
    // by the kernel: about a third of render-all's time. Keeping freed blocks for the next drawing
    // costs a few MiB of peak memory.
    mallopt(M_MMAP_THRESHOLD, kKeptBlockBytes);
    mallopt(M_TRIM_THRESHOLD, kKeptBlockBytes);
    // The catalogue is a development tool: a debug build against the development back end.
    VurizEnvironment::registerMainAppValuesProvider(
        [] { return VurizEnvironment::VurizMainAppValues{.isDev = true, .isDebug = true}; });
    VurizLocalization::TextExt::shapeTextsInCurrentLanguage();
    return VurizDebugCatalogue::catalogueMain(argc, argv);
}
