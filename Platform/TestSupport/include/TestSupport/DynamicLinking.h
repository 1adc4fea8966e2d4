// What an ELF program or shared library of the build asks of the dynamic loader: the libraries it
// names as needed (DT_NEEDED) and the functions and data it expects them to define (its undefined
// dynamic symbols). A library the code calls the ordinary way shows in both: its functions among the
// undefined symbols, its file among the needed libraries, so a missing library stops the program at
// start with the loader's message instead of in the middle of a request.
//
//   const auto linking = TestSupport::DynamicLinking::read(VURIZ_WIDGET_EXTENSION_PROGRAM);
//   EXPECT_TRUE(linking.needs("libplist"));
//   EXPECT_TRUE(linking.imports("plist_from_memory"));
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

struct DynamicLinking {
    // Reads a 64-bit ELF file; throws std::runtime_error when it is not one or is cut short.
    static DynamicLinking read(const std::string& path);

    // Whether a needed library's file name starts with `prefix` ("libicuuc" for "libicuuc.so.74").
    bool needs(std::string_view prefix) const;
    // Whether an undefined symbol is `name` or, for a library that versions its names (ICU's
    // "u_charType_74"), `name` followed by "_" and the version.
    bool imports(std::string_view name) const;
    // Whether an undefined symbol contains `part` (a mangled C++ name: "icu_74::PluralRules").
    bool importsContaining(std::string_view part) const;

    std::vector<std::string> neededLibraries;
    std::vector<std::string> undefinedSymbols;
};

}  // namespace TestSupport
