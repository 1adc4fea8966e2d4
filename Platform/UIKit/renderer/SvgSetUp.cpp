/*
 * Makes the drawing libraries do their lazy loading now, since enterSandbox comes next and takes
 * the returned folders as the only ones left readable.
 */
#include "SvgSetUp.h"

#include <fontconfig/fontconfig.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>

#include <cstdlib>

#include "Sandbox.h"

namespace VectorRenderer {

std::vector<std::string> setUp(const DrawingNeeds& needs) {
    setUpAllocator();
    std::vector<std::string> folders;
    g_type_ensure(RSVG_TYPE_HANDLE);
    if (needs.pictures) {
        for (const char* type : {"gif", "webp", "svg"}) {
            if (GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, nullptr)) {
                // Nothing was written, so closing may fail, which is ignored; a loader released
                // unclosed would draw a gdk-pixbuf warning.
                gdk_pixbuf_loader_close(loader, nullptr);
                g_object_unref(loader);
            }
        }
    }
    // Without fonts the list stays empty, leaving no folder readable.
    if (!needs.fonts) return folders;
    FcInit();
    const auto addAll = [&](FcStrList* list) {
        if (!list) return;
        while (FcChar8* folder = FcStrListNext(list)) {
            folders.emplace_back(reinterpret_cast<const char*>(folder));
            // A folder that doesn't exist resolves to null and keeps only its named entry.
            if (char* real = realpath(reinterpret_cast<const char*>(folder), nullptr)) {
                if (folders.back() != real) folders.emplace_back(real);
                std::free(real);
            }
        }
        FcStrListDone(list);
    };
    addAll(FcConfigGetFontDirs(nullptr));
    addAll(FcConfigGetCacheDirs(nullptr));
    (void)pango_cairo_font_map_get_default();
    return folders;
}

}  // namespace VectorRenderer
