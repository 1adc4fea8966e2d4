/*
 * Turns a raw catalogue key into a camel-case member name in one pass, skipping separators and
 * copying each part with its case adjusted.
 */
#include "catalogue/KeyCatalogue.h"

namespace VurizLocalization::detail {

namespace {

// Raw keys are ASCII ([A-Za-z0-9_.-]); other bytes pass through unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool isSeparator(char c) { return c == '_' || c == '.' || c == '-'; }

}  // namespace

std::string catalogueMemberName(std::string_view rawKey) {
    std::string name;
    // Each input byte yields at most one output byte, so this capacity is enough.
    name.reserve(rawKey.size());
    bool firstPart = true;
    std::size_t i = 0;
    while (i < rawKey.size()) {
        if (isSeparator(rawKey[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < rawKey.size() && !isSeparator(rawKey[end])) ++end;
        for (std::size_t j = i; j < end; ++j) {
            name.push_back(!firstPart && j == i ? upper(rawKey[j]) : lower(rawKey[j]));
        }
        // Cleared only after a non-empty part, so leading separators don't count: "_foo__BAR"
        // gives "fooBar".
        firstPart = false;
        i = end;
    }
    return name;
}

}  // namespace VurizLocalization::detail
