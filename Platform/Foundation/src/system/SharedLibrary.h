// A library that Foundation opens the first time one of its functions is called, instead of having
// every program and library that links Foundation load it at start (private to Foundation).
//
// Loading a shared library at start costs page faults and relocation work whether or not the
// program ever calls into it: a widget or notification host starts a process per request, and a
// lookup in the localization library parses no property list and no URL. Such a library is opened
// (dlopen) by the thread that first needs it, once per process, and each function is looked up once:
//
//   struct UriParser {
//       detail::SharedLibrary library{VURIZ_LIBURIPARSER_SONAME};
//       VURIZ_SHARED_LIBRARY_FUNCTION(uriParseSingleUriExA)
//   };
//   const UriParser& uriParser() { static const UriParser loaded; return loaded; }
//   ... uriParser().uriParseSingleUriExA(&uri, first, last, &errorPos);
//
// The library stays open for the life of the process, as one loaded at start does. A library that
// cannot be opened, or that lacks a function, ends the program with a message naming both: the
// program is installed without one of its packages, as a missing library at start would be.
//
// A library named without a folder is searched as the dynamic loader searches the libraries a program
// needs at start: the folders the program (or the shared library that links Foundation) names in its
// run path, then the system's.
#pragma once

namespace Foundation::detail {

class SharedLibrary {
public:
    // Opens the library with the file name `soname` (e.g. "libplist-2.0.so.3"), which must outlive it.
    explicit SharedLibrary(const char* soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Returns the address of the function `name` in the library.
    void* function(const char* name) const;

    // Returns the function `name` of the library as a pointer of type `Function`.
    template <class Function>
    Function function(const char* name) const {
        return reinterpret_cast<Function>(function(name));
    }

private:
    const char* soname_;
    void* handle_;
};

}  // namespace Foundation::detail

// Declares a member named after the C function `name`, holding its address in the member `library`
// (a SharedLibrary declared before it), with the function's own type. A name that its header defines
// as a macro is looked up as the macro names it: ICU's headers rename `u_charType` to the exported
// `u_charType_72`, and the member takes that name too, so `icu.u_charType(c)` calls it.
#define VURIZ_SHARED_LIBRARY_FUNCTION(name) \
    decltype(&::name) name = library.function<decltype(&::name)>(VURIZ_SHARED_LIBRARY_NAME(name));
#define VURIZ_SHARED_LIBRARY_NAME(name) #name
