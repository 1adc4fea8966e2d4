/*
 * Keeps headers as a list in the order their names first arrived, matching names without regard to
 * ASCII case. Adding a name already present replaces its value in place, so the first spelling and
 * position stay. Lookups scan the list from the front, while bulk building uses a temporary hash
 * index. The response's MIME type is derived from the same lookup.
 */
#include "HTTP/HTTPHeaders.h"

#include <algorithm>
#include <unordered_map>

#include "HTTP/HTTPURLResponse.h"

namespace HTTP {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal reads as many characters from `b` as `a` has.
    // Only A-Z is folded, whatever the locale; other bytes must match exactly.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

HTTPHeaders::HTTPHeaders(std::initializer_list<HTTPHeader> headers) {
    for (const auto& header : headers) add(header.name, header.value);
}

HTTPHeaders HTTPHeaders::fromDictionary(const std::map<std::string, std::string>& dictionary) {
    HTTPHeaders headers;
    // Map keys differing only in case merge here: "Accept" sorts before "accept", so the first
    // gives the name and the second the value.
    for (const auto& [name, value] : dictionary) headers.add(name, value);
    return headers;
}

HTTPHeaders HTTPHeaders::fromEntries(std::vector<HTTPHeader> entries) {
    HTTPHeaders headers;
    std::unordered_map<std::string, std::size_t> places;  // lower-case name → index in the list
    places.reserve(entries.size());
    for (auto& entry : entries) {
        std::string key = entry.name;
        std::transform(key.begin(), key.end(), key.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        // The list's size is the index the entry will get if appended; for a repeated name,
        // emplace keeps the earlier index. Thus A:1, b:2, a:3 becomes A:3, b:2.
        const auto [place, added] = places.emplace(std::move(key), headers.headers_.size());
        if (added) {
            headers.headers_.push_back(std::move(entry));
        } else {
            headers.headers_[place->second].value = std::move(entry.value);
        }
    }
    return headers;
}

void HTTPHeaders::add(std::string name, std::string value) {
    for (auto& header : headers_) {
        if (equalsIgnoringCase(header.name, name)) {
            header.value = std::move(value);
            return;
        }
    }
    headers_.push_back({std::move(name), std::move(value)});
}

void HTTPHeaders::remove(std::string_view name) {
    std::erase_if(headers_, [&](const HTTPHeader& header) { return equalsIgnoringCase(header.name, name); });
}

std::optional<std::string> HTTPHeaders::value(std::string_view name) const {
    for (const auto& header : headers_) {
        if (equalsIgnoringCase(header.name, name)) return header.value;
    }
    return std::nullopt;
}

std::map<std::string, std::string> HTTPHeaders::dictionary() const {
    std::map<std::string, std::string> result;
    // The map sorts by name, so the list's order is lost.
    for (const auto& header : headers_) result[header.name] = header.value;
    return result;
}

std::optional<std::string> HTTPURLResponse::mimeType() const {
    auto type = headers.value("Content-Type");
    if (!type) return std::nullopt;
    // Without a semicolon, find gives npos and substr takes the whole value. "Text/HTML ;
    // charset=utf-8" ends up as "text/html".
    std::string text = type->substr(0, type->find(';'));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

}  // namespace HTTP
