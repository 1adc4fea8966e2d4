// LocaleEnvironment: keeps the locale variables a program inherits usable by the libraries it runs.
//
// The variables that name the user's languages (LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in glib's
// order) reach glib's list of language names, which the vector-picture library reads as UTF-8 and
// ends the program over when one is not. A program calls `removeLocaleVariablesThatAreNotUTF8()`
// first thing in `main`, before anything runs glib: each such variable whose value is not valid
// UTF-8 is removed, with one line on standard error, and the languages fall back as for a variable
// that is not set. Not thread-safe: call it before any thread starts.
//
//   int main(int argc, char** argv) { Foundation::removeLocaleVariablesThatAreNotUTF8(); ... }
#pragma once

#include <string>
#include <vector>

namespace Foundation {

// Removes each language variable whose value is not valid UTF-8 (see above) and returns the names
// it removed.
std::vector<std::string> removeLocaleVariablesThatAreNotUTF8();

}  // namespace Foundation
