#include "Foundation/PercentEncoding.h"

#include "Foundation/Unicode.h"

#include <unicode/utf8.h>

#include "text/HexDigit.h"

namespace Foundation {
namespace {

bool isUnreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string_view extraCharacters(URLCharacterSet set) {
    switch (set) {
        case URLCharacterSet::urlUserAllowed:
        case URLCharacterSet::urlPasswordAllowed:
            return "!$&'()*+,;=";
        case URLCharacterSet::urlHostAllowed:
            return "!$&'()*+,;=:[]";
        case URLCharacterSet::urlPathAllowed:
            return "!$&'()*+,=:@/";
        case URLCharacterSet::urlQueryAllowed:
        case URLCharacterSet::urlFragmentAllowed:
            return "!$&'()*+,;=:@/?";
    }
    return {};
}

}  // namespace

bool isAllowed(char c, URLCharacterSet set) {
    return isUnreserved(c) || (c != '\0' && extraCharacters(set).find(c) != std::string_view::npos);
}

std::string addingPercentEncoding(std::string_view text, URLCharacterSet set) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (isAllowed(c, set)) {
            out.push_back(c);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

std::optional<std::string> removingPercentEncoding(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = detail::hexDigitValue(text[i + 1]);
        const int low = detail::hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (!Unicode::isValidUTF8(out)) return std::nullopt;
    return out;
}

}  // namespace Foundation
