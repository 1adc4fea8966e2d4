/*
 * Turns a failed dlopen or dlsym into a fatal error, so callers need no null checks.
 */
#include "system/SharedLibrary.h"

#include "Foundation/FatalError.h"

#include <dlfcn.h>

#include <string>

namespace Foundation::detail {

// RTLD_NOW resolves the library's undefined functions here, so a missing one fails at opening, not
// at a later call.
SharedLibrary::SharedLibrary(const char* soname) : soname_(soname), handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) {
        const char* reason = ::dlerror();
        fatalError(std::string("cannot load the library ") + soname + ": " +
                   (reason != nullptr ? reason : "unknown error"));
    }
}

void* SharedLibrary::function(const char* name) const {
    void* address = ::dlsym(handle_, name);
    if (address == nullptr) fatalError(std::string("the library ") + soname_ + " has no function " + name);
    return address;
}

}  // namespace Foundation::detail
