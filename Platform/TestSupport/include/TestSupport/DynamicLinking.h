// What an ELF program or shared library of the build asks of the dynamic loader: the libraries it
// names as needed (DT_NEEDED) and the functions and data it expects them to define (its undefined
// dynamic symbols). A library the code calls the ordinary way shows in both: its functions among the
// undefined symbols, its file among the needed libraries, so a missing library stops the program at
// start with the loader's message instead of in the middle of a request, and a package built the
// usual way depends on it.
//
//   const auto linking = TestSupport::DynamicLinking::read(VURIZ_WIDGET_EXTENSION_PROGRAM);
//   EXPECT_EQ(linking.faults({{"libplist-2.0.so", "plist_to_xml"}}), std::vector<std::string>{});
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

// A system library the code calls, and a function it calls there.
struct CalledLibrary {
    const char* library;  // the needed library's file name up to its version: "libicuuc.so"
    // A part of the function's symbol: a C function's name ("plist_to_xml"; ICU's versioned
    // "u_charType_72" too), or a C++ function's class and name as mangled ("6Locale15createCanonical").
    const char* function;
};

struct DynamicLinking {
    // Reads a 64-bit ELF file; throws std::runtime_error when it is not one or is cut short.
    static DynamicLinking read(const std::string& path);

    // Whether a needed library's file name starts with `prefix`.
    bool needs(std::string_view prefix) const;
    // Whether an undefined symbol contains `part`.
    bool imports(std::string_view part) const;

    // What is wrong with how the file links `called`, one text a fault: a function called through a
    // pointer looked up at run time rather than directly, a library not named as needed, and any
    // library opened by hand (dlopen). Empty when each is linked the ordinary way.
    std::vector<std::string> faults(std::initializer_list<CalledLibrary> called) const;
    // `faults` for the libraries every program of ours calls: through Foundation (property lists,
    // URLs, HTTP, ICU) and the localization library; and any reference to the test framework.
    std::vector<std::string> programFaults() const;

    std::vector<std::string> neededLibraries;
    std::vector<std::string> undefinedSymbols;
    std::string soname;  // a shared library's name for the loader (DT_SONAME); empty when it has none
};

}  // namespace TestSupport
