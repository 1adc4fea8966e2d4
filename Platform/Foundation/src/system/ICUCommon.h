// ICU's common library (libicuuc), opened the first time Foundation calls one of its functions (see
// SharedLibrary.h) rather than loaded with every program and library that links Foundation: a host's
// lookup of a text in the localization library calls none of them, and loading ICU at start costs
// each such process about 35 page faults. Only ICU's C functions are called this way; the C++ API
// that Locale needs lives in a library of Foundation's own (locale/ICULocale.h).
#pragma once

#include "system/SharedLibrary.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ucurr.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

namespace Foundation::detail {

struct ICUCommon {
    SharedLibrary library{VURIZ_LIBICUUC_SONAME};
    VURIZ_SHARED_LIBRARY_FUNCTION(u_charType)
    VURIZ_SHARED_LIBRARY_FUNCTION(u_hasBinaryProperty)
    VURIZ_SHARED_LIBRARY_FUNCTION(u_getIntPropertyValue)
    VURIZ_SHARED_LIBRARY_FUNCTION(u_getNumericValue)
    VURIZ_SHARED_LIBRARY_FUNCTION(u_strToLower)
    VURIZ_SHARED_LIBRARY_FUNCTION(u_strFoldCase)
    VURIZ_SHARED_LIBRARY_FUNCTION(u_strToUTF8WithSub)
    VURIZ_SHARED_LIBRARY_FUNCTION(unorm2_getNFCInstance)
    VURIZ_SHARED_LIBRARY_FUNCTION(unorm2_getNFDInstance)
    VURIZ_SHARED_LIBRARY_FUNCTION(unorm2_normalize)
    VURIZ_SHARED_LIBRARY_FUNCTION(ubrk_open)
    VURIZ_SHARED_LIBRARY_FUNCTION(ubrk_setText)
    VURIZ_SHARED_LIBRARY_FUNCTION(ubrk_first)
    VURIZ_SHARED_LIBRARY_FUNCTION(ubrk_next)
    VURIZ_SHARED_LIBRARY_FUNCTION(ubrk_close)
    VURIZ_SHARED_LIBRARY_FUNCTION(ucurr_forLocale)
};

// The library, opened by the first caller.
const ICUCommon& icuCommon();

}  // namespace Foundation::detail
