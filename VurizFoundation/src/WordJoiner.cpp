#include "VurizFoundation/WordJoiner.h"

namespace VurizFoundation::StringExt {

// UTF-8 is self-synchronising: the three bytes of U+2060 occur only where that scalar is encoded.
bool containsWordJoiner(std::string_view text) { return text.find(wordJoiner) != std::string_view::npos; }

std::string removingWordJoiners(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(wordJoiner); at != std::string_view::npos; at = text.find(wordJoiner, start)) {
        out.append(text.substr(start, at - start));
        start = at + wordJoiner.size();
    }
    out.append(text.substr(start));
    return out;
}

}  // namespace VurizFoundation::StringExt
