// LocaleEnvironment: the locale variables a program inherits, read the way the system's message
// catalogues (gettext) read them, and kept usable by the libraries the program runs.
//
// The user's languages for messages: the locale of messages is the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty. Unless that locale is "C" or "POSIX" (or none is set, which means
// "C"), the user's list of languages is LANGUAGE, colon-separated, best first ("fr:de:en"); without
// a LANGUAGE, the locale alone is the list. As in gettext, "C.UTF-8" is not "C": it leaves LANGUAGE
// in force. A caller takes the first language of the list that it ships, else the next, else its
// fallback: `userMessageLanguages(MessageLocaleVariables::ofProcess())`.
//
// The same variables (LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in glib's order) reach glib's list of
// language names, which the vector-picture library reads as UTF-8 and ends the program over when one
// is not. A program calls `removeLocaleVariablesThatAreNotUTF8()` first thing in `main`, before
// anything runs glib: each such variable whose value is not valid UTF-8 is removed, with one line on
// standard error, and the languages fall back as for a variable that is not set. Not thread-safe:
// call it before any thread starts.
//
//   int main(int argc, char** argv) { Foundation::removeLocaleVariablesThatAreNotUTF8(); ... }
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Foundation {

// The variables that name the user's languages for messages; none for a variable that is not set.
struct MessageLocaleVariables {
    std::optional<std::string> language;    // LANGUAGE
    std::optional<std::string> lcAll;       // LC_ALL
    std::optional<std::string> lcMessages;  // LC_MESSAGES
    std::optional<std::string> lang;        // LANG

    // Returns the process's variables, read afresh (ProcessInfo). Thread-safe.
    static MessageLocaleVariables ofProcess();
};

// Returns the user's languages for messages, best first, as written (see above): the non-empty
// entries of LANGUAGE ({"fr", "de", "en"}, {"pt_BR"}), else the locale of messages alone
// ({"ko_KR.UTF-8"}, {"C"}); empty when none of LC_ALL, LC_MESSAGES and LANG is set.
std::vector<std::string> userMessageLanguages(const MessageLocaleVariables& variables);

// Removes each language variable whose value is not valid UTF-8 (see above) and returns the names
// it removed.
std::vector<std::string> removeLocaleVariablesThatAreNotUTF8();

}  // namespace Foundation
