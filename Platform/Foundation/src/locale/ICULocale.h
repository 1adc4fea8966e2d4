// What Locale asks of ICU's C++ locale API, which ICU's C API cannot answer the same way: making a
// locale canonical replaces deprecated codes by CLDR's aliases ("iw_IL" becomes "he_IL", "sh_RS"
// "sr_Latn_RS"), which only icu::Locale does.
//
// These calls live in a small shared library of Foundation's own, libVurizICULocale.so, beside the
// localization library in Vuriz.app/Frameworks, which Locale opens the first time it is used
// (system/SharedLibrary.h): the C++ API cannot be looked up function by function, and linking it
// would load ICU with every program and library that links Foundation, which a host's lookup of a
// text never needs. The library exports one C function, kICULocaleFunctionsName, which returns the
// table below; both sides are built together, so the table may pass C++ values.
#pragma once

#include <optional>
#include <string>

namespace Foundation::detail {

// A canonical locale and its parts, each empty when the locale has none.
struct ICULocaleParts {
    bool bogus = false;  // ICU could not make a locale of the identifier
    std::string name;    // "ko_KR"
    std::string language;
    std::string script;
    std::string region;
};

struct ICULocaleFunctions {
    // The canonical locale of `identifier` (without NUL).
    ICULocaleParts (*canonical)(const char* identifier);
    // The BCP 47 form of the canonical locale of `identifier`, none when ICU cannot write one.
    std::optional<std::string> (*languageTag)(const char* identifier);
    // The canonical locale of `identifier` with CLDR's likely subtags added, none when it is bogus or
    // ICU has no answer.
    std::optional<std::string> (*maximal)(const char* identifier);
    // The name of ICU's default locale.
    std::string (*defaultName)();
};

inline constexpr const char* kICULocaleFunctionsName = "vuriz_icu_locale_functions";
using ICULocaleFunctionsGetter = const ICULocaleFunctions* (*)();

// The table, from the library opened by the first caller.
const ICULocaleFunctions& icuLocale();

}  // namespace Foundation::detail
