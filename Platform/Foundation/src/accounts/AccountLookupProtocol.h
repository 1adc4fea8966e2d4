// How the file manager asks the account look-up program (helper/AccountLookup.c) one question, and
// how it answers (private to Foundation). The question is the program's arguments:
//   VurizAccountLookup PARENT group GID | account UID | account-named NAME | accounts
// PARENT is the process id of the program that asks: the look-up ends when the thread that started it
// does, and not at all when that process is already gone. The answer, on standard output, is a list of
// fields, each "<decimal length>:<bytes>," (names may hold any byte but NUL). The first field says
// what follows:
//   "found" and the group's name, then its members' names; or the account's name, user id, primary
//           group and home folder
//   "none"  no such group or account (or it cannot be read)
//   "listed" and each account's user id and primary group: a walk of every account to its end
//   "failed" a walk of every account that did not reach its end
// and the last field is "end". The program exits 0 once the whole answer is written; any other end,
// or an answer without its "end" (the program ended while it wrote), is a question it could not
// answer. The words and bounds are shared with the program, which is C (it links nothing but the C
// library, so that its start costs little); the reading of an answer is the file manager's.
#pragma once

#define VURIZ_ACCOUNT_LOOKUP_PROGRAM "VurizAccountLookup"
#define VURIZ_ACCOUNT_LOOKUP_FOUND "found"
#define VURIZ_ACCOUNT_LOOKUP_NONE "none"
#define VURIZ_ACCOUNT_LOOKUP_LISTED "listed"
#define VURIZ_ACCOUNT_LOOKUP_FAILED "failed"
#define VURIZ_ACCOUNT_LOOKUP_END "end"
// The most bytes one entry's text may take (a group listing every account of a large site fits many
// times over); an entry that needs more counts as unreadable.
#define VURIZ_ACCOUNT_LOOKUP_LARGEST_ENTRY (8u * 1024u * 1024u)
// The most bytes a walk of every account may take: over four million accounts.
#define VURIZ_ACCOUNT_LOOKUP_LARGEST_WALK (64u * 1024u * 1024u)

#ifdef __cplusplus

#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace Foundation::detail::accountLookup {

inline constexpr std::string_view programName = VURIZ_ACCOUNT_LOOKUP_PROGRAM;

inline constexpr std::string_view found = VURIZ_ACCOUNT_LOOKUP_FOUND;
inline constexpr std::string_view none = VURIZ_ACCOUNT_LOOKUP_NONE;
inline constexpr std::string_view listed = VURIZ_ACCOUNT_LOOKUP_LISTED;
inline constexpr std::string_view failed = VURIZ_ACCOUNT_LOOKUP_FAILED;
inline constexpr std::string_view end = VURIZ_ACCOUNT_LOOKUP_END;

// The most bytes the answer about one group or account may take: its entry's text framed in fields.
inline constexpr std::size_t largestEntryAnswer = 2 * std::size_t{VURIZ_ACCOUNT_LOOKUP_LARGEST_ENTRY};
// The most bytes the answer of a walk of every account may take.
inline constexpr std::size_t largestWalkAnswer = std::size_t{VURIZ_ACCOUNT_LOOKUP_LARGEST_WALK} + 64;

// Returns the fields of `answer` before its last, "end"; none when it is not a list of whole fields
// that ends so.
inline std::optional<std::vector<std::string_view>> fieldsOf(std::string_view answer) {
    std::vector<std::string_view> fields;
    while (!answer.empty()) {
        std::size_t length = 0;
        const auto [at, error] = std::from_chars(answer.data(), answer.data() + answer.size(), length);
        const auto digits = static_cast<std::size_t>(at - answer.data());
        if (error != std::errc() || digits == 0 || digits > 10 || digits >= answer.size() || answer[digits] != ':') {
            return std::nullopt;
        }
        answer.remove_prefix(digits + 1);
        if (length >= answer.size() || answer[length] != ',') return std::nullopt;
        fields.push_back(answer.substr(0, length));
        answer.remove_prefix(length + 1);
    }
    if (fields.empty() || fields.back() != end) return std::nullopt;
    fields.pop_back();
    return fields;
}

// Returns the decimal id in `text` (digits only, in range), or none.
template <typename Id>
std::optional<Id> idOf(std::string_view text) {
    Id id{};
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || error != std::errc() || at != text.data() + text.size()) return std::nullopt;
    return id;
}

}  // namespace Foundation::detail::accountLookup

#endif
