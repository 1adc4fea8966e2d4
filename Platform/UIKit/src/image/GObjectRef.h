// One reference to a GObject (a gdk-pixbuf bitmap or loader, an SVG document), released when it goes out of scope.
#pragma once

#include <glib-object.h>

namespace UIKit::image {

struct GObjectRef {
    gpointer ptr = nullptr;
    explicit GObjectRef(gpointer p = nullptr) : ptr(p) {}
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
    ~GObjectRef() {
        if (ptr) g_object_unref(ptr);
    }
};

}  // namespace UIKit::image
