// VURIZ_LOCALIZATION_EXPORT marks the public API of the shared library libVurizLocalization.so.1.
//
// The library is built with hidden visibility: only declarations carrying this mark are exported,
// so both programs bind to a small, stable set of symbols and the library's internals stay private.
#pragma once

#define VURIZ_LOCALIZATION_EXPORT __attribute__((visibility("default")))
