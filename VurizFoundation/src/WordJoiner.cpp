/*
 * Finds and removes the word joiner, U+2060, in single strings and in nested dictionaries and
 * arrays. The nested walk keeps its own list of values to visit instead of recursing, so deep
 * nesting does not use up the call stack.
 */
#include "VurizFoundation/WordJoiner.h"

#include <vector>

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
    // Copies the rest after the last joiner. If the text ends with one, `start` equals the size
    // and the piece is empty.
    out.append(text.substr(start));
    return out;
}

}  // namespace VurizFoundation::StringExt

namespace VurizFoundation::DictionaryExt {

Foundation::AnyValue::Dictionary strippingWordJoiners(Foundation::AnyValue::Dictionary properties) {
    // These pointers stay valid because the walk never adds or removes elements; it only replaces
    // strings in place. Keys are left untouched.
    std::vector<Foundation::AnyValue*> pending;
    for (auto& [key, value] : properties) pending.push_back(&value);
    while (!pending.empty()) {
        Foundation::AnyValue* value = pending.back();
        pending.pop_back();
        if (const std::string* text = value->asString()) {
            // `text` points into the value being replaced, so it must not be used after this
            // assignment.
            if (StringExt::containsWordJoiner(*text)) *value = StringExt::removingWordJoiners(*text);
        } else if (auto* dictionary = value->asDictionary()) {
            for (auto& [key, nested] : *dictionary) pending.push_back(&nested);
        } else if (auto* array = value->asArray()) {
            for (auto& element : *array) pending.push_back(&element);
        }
    }
    return properties;
}

}  // namespace VurizFoundation::DictionaryExt
