// The transfer library's callbacks into our code. libcurl is C: an exception unwinding through it
// leaves the transfer it was running half changed, and on the transfer engine's thread ends the
// program. A callback the library is given as `LibraryCallback<callback, refusal>::call` answers the
// library with `refusal` when `callback` throws (an allocation that fails, a hook that gives up),
// which ends that transfer as failed (a write or abort error) and nothing else.
//
//   // In parentheses: curl_easy_setopt is a macro, and would split the template's arguments.
//   curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, (&HTTP::LibraryCallback<writeBody, std::size_t{0}>::call));
//   curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, (&HTTP::LibraryCallback<trackProgress, 1>::call));
#pragma once

namespace HTTP {

template <auto callback, auto refusal>
struct LibraryCallback;

template <typename Result, typename... Arguments, Result (*callback)(Arguments...), Result refusal>
struct LibraryCallback<callback, refusal> {
    static Result call(Arguments... arguments) noexcept {
        try {
            return callback(arguments...);
        } catch (...) { return refusal; }
    }
};

}  // namespace HTTP
