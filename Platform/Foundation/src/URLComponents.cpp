/*
 * Edits the parts of a URL one at a time. The parts are stored percent-encoded: setters encode
 * plain text, getters decode it, and the percentEncoded query methods pass it through untouched.
 * Setters do not check the combination; that waits until url() composes the parts, parses them
 * back and gives nothing if they do not fit together. Query items are not stored but split from
 * the query and joined back into it on each call.
 */
#include "Foundation/URLComponents.h"

#include "Foundation/PercentEncoding.h"
#include "url/URLParser.h"

#include <charconv>

namespace Foundation {
namespace {

// An absent part stays absent, and one with undecodable escapes is returned as written. A present
// input therefore always gives a present result, which lets path() and queryItems() dereference it
// unchecked.
std::optional<std::string> decoded(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto result = removingPercentEncoding(*text);
    return result ? std::move(result) : text;
}

std::optional<std::string> encoded(const std::optional<std::string>& text, URLCharacterSet set) {
    if (!text) return std::nullopt;
    return addingPercentEncoding(*text, set);
}

// Encodes a query item's name or value: the query set minus the item delimiters "&" and "=".
std::string encodeQueryItemPart(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '&' || c == '=') {
            out += c == '&' ? "%26" : "%3D";
        } else {
            out += addingPercentEncoding(std::string_view(&c, 1), URLCharacterSet::urlQueryAllowed);
        }
    }
    return out;
}

// Only the first "=" of a piece separates: "a=1&b&c=&d=x=y" gives a with "1", b without a value, c
// with an empty value and d with "x=y". An empty query has no items.
std::vector<URLQueryItem> splitQuery(std::string_view query) {
    std::vector<URLQueryItem> items;
    if (query.empty()) return items;
    std::size_t start = 0;
    while (true) {
        const auto amp = query.find('&', start);
        const std::string_view piece = query.substr(start, amp == std::string_view::npos ? amp : amp - start);
        const auto equals = piece.find('=');
        if (equals == std::string_view::npos) {
            items.push_back({std::string(piece), std::nullopt});
        } else {
            items.push_back({std::string(piece.substr(0, equals)), std::string(piece.substr(equals + 1))});
        }
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return items;
}

// Writes "=" only for items that have a value, even an empty one, which keeps "b" and "b=" apart.
// Names and values must already be encoded, as nothing is escaped here.
std::string joinQuery(const std::vector<URLQueryItem>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out.push_back('&');
        out += items[i].name;
        if (items[i].value) out += "=" + *items[i].value;
    }
    return out;
}

}  // namespace

std::optional<URLComponents> URLComponents::fromString(std::string_view text) {
    auto url = URL::fromString(text);
    if (!url) return std::nullopt;
    return URLComponents(*url);
}

std::optional<std::string> URLComponents::user() const { return decoded(parts_.user); }

void URLComponents::setUser(const std::optional<std::string>& user) {
    parts_.user = encoded(user, URLCharacterSet::urlUserAllowed);
    // A user can only be written inside an authority, so an empty host is added if there is none.
    // Clearing the user leaves the host alone.
    if (parts_.user && !parts_.host) parts_.host = "";
}

std::optional<std::string> URLComponents::host() const {
    if (!parts_.host) return std::nullopt;
    const std::string& host = *parts_.host;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return decoded(parts_.host);
}

void URLComponents::setHost(const std::optional<std::string>& host) {
    // A colon in the text also means it is not empty, so front() is valid. "::1" is stored as
    // "[::1]", and host() strips the brackets again.
    if (host && host->find(':') != std::string::npos && host->front() != '[') {
        parts_.host = "[" + *host + "]";  // an IPv6 address
    } else {
        parts_.host = encoded(host, URLCharacterSet::urlHostAllowed);
    }
}

std::optional<int> URLComponents::port() const {
    if (!parts_.port || parts_.port->empty()) return std::nullopt;
    int value = 0;
    const char* first = parts_.port->data();
    const char* last = first + parts_.port->size();
    const auto [end, error] = std::from_chars(first, last, value);
    // Text that is not wholly a number, or a number too large for int, counts as no port.
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

void URLComponents::setPort(std::optional<int> port) {
    if (!port) {
        parts_.port.reset();
        return;
    }
    parts_.port = std::to_string(*port);
    // Like a user, a port needs an authority to stand in.
    if (!parts_.host) parts_.host = "";
}

std::string URLComponents::path() const { return *decoded(parts_.path); }

void URLComponents::setPath(std::string_view path) {
    parts_.path = addingPercentEncoding(path, URLCharacterSet::urlPathAllowed);
}

std::optional<std::string> URLComponents::query() const { return decoded(parts_.query); }

void URLComponents::setQuery(const std::optional<std::string>& query) {
    parts_.query = encoded(query, URLCharacterSet::urlQueryAllowed);
}

std::optional<std::string> URLComponents::fragment() const { return decoded(parts_.fragment); }

void URLComponents::setFragment(const std::optional<std::string>& fragment) {
    parts_.fragment = encoded(fragment, URLCharacterSet::urlFragmentAllowed);
}

std::optional<std::vector<URLQueryItem>> URLComponents::queryItems() const {
    auto items = percentEncodedQueryItems();
    if (!items) return std::nullopt;
    // Decoding has to come after splitting. In "a=x%26y" the escaped "&" is data: the value
    // becomes "x&y" instead of ending the item early.
    for (auto& item : *items) {
        item.name = *decoded(item.name);
        item.value = decoded(item.value);
    }
    return items;
}

void URLComponents::setQueryItems(const std::optional<std::vector<URLQueryItem>>& items) {
    // No list removes the query altogether, while an empty list leaves an empty query, which still
    // writes its "?".
    if (!items) {
        parts_.query.reset();
        return;
    }
    std::vector<URLQueryItem> encodedItems;
    encodedItems.reserve(items->size());
    for (const auto& item : *items) {
        encodedItems.push_back({encodeQueryItemPart(item.name),
                                item.value ? std::optional(encodeQueryItemPart(*item.value)) : std::nullopt});
    }
    parts_.query = joinQuery(encodedItems);
}

std::optional<std::vector<URLQueryItem>> URLComponents::percentEncodedQueryItems() const {
    if (!parts_.query) return std::nullopt;
    return splitQuery(*parts_.query);
}

// Takes names and values as they are; a raw "&" in one of them would be read back as the start of
// another item.
void URLComponents::setPercentEncodedQueryItems(const std::optional<std::vector<URLQueryItem>>& items) {
    if (!items) {
        parts_.query.reset();
        return;
    }
    parts_.query = joinQuery(*items);
}

std::optional<URL> URLComponents::url() const {
    // Written after a host, a relative path would run into it: host "h" and path "a" would read as
    // host "ha".
    if (parts_.host && !parts_.path.empty() && parts_.path.front() != '/') return std::nullopt;
    // Without a host, a path starting with "//" would be read back as an authority.
    if (!parts_.host && parts_.path.starts_with("//")) return std::nullopt;
    return URL::fromParts(parts_);
}

std::optional<std::string> URLComponents::string() const {
    auto result = url();
    if (!result) return std::nullopt;
    return result->absoluteString();
}

}  // namespace Foundation
