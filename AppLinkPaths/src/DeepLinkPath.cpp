// Link builders and the parsed-path value.
#include "AppLinkPaths/DeepLinkPath.h"

#include "Foundation/PercentEncoding.h"

#include <utility>

namespace AppLinkPaths::DeepLinkPath {

// Both containers are taken by value and moved in. An empty one is then stored as absent, so later
// readers and comparisons meet a single form of "nothing there".
PathComponents::PathComponents(std::string type, std::optional<PathItems> pathItems,
                               std::optional<QueryItems> queryItems)
    : type_(std::move(type)), pathItems_(std::move(pathItems)), queryItems_(std::move(queryItems)) {
    if (pathItems_ && pathItems_->empty()) pathItems_.reset();
    if (queryItems_ && queryItems_->empty()) queryItems_.reset();
}

// Encodes in two passes: the library call first, then a loop that escapes the remaining query
// syntax. For example "x&source=evil" becomes "x%26source%3Devil".
std::string percentEncodedQueryValue(std::string_view value) {
    // The query set keeps "&", "=", "?" and "+" literal; inside one value they would end the item,
    // start another or read back as a space elsewhere, so they are escaped too.
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string encoded = Foundation::addingPercentEncoding(value, Foundation::URLCharacterSet::urlQueryAllowed);
    std::string result;
    // This is only a lower bound, since each character escaped below grows from one byte to three.
    result.reserve(encoded.size());
    for (char c : encoded) {
        // "%" must stay out of this list: the escapes written by the first pass contain it and
        // would be encoded twice.
        if (c == '&' || c == '=' || c == '?' || c == '#' || c == '+') {
            const auto byte = static_cast<unsigned char>(c);
            result += '%';
            // High four bits come first: "=" is 0x3D, so this gives "3" and the next line gives
            // "D".
            result += kHex[byte >> 4];
            result += kHex[byte & 0x0F];
        } else {
            result += c;
        }
    }
    return result;
}

std::string link(LinkType type, std::string_view scheme) {
    return std::string(scheme) + "://" + std::string(Foundation::rawValue(type));
}

// The path is inserted verbatim, query included, so the caller must already have escaped any
// values in it.
std::string link(std::string_view path, std::string_view scheme) {
    return std::string(scheme) + "://" + std::string(path);
}

namespace {

// Appends "key=value" to `query`, after "&" when it already holds an item.
void appendItem(std::string& query, std::string_view key, std::string_view encodedValue) {
    if (!query.empty()) query += '&';
    query += key;
    query += '=';
    query += encodedValue;
}

std::string withQuery(std::string base, const std::string& query) {
    if (!query.empty()) {
        base += '?';
        base += query;
    }
    return base;
}

}  // namespace

// Items are written in the fixed order id, day, lesson, source. Each check is on presence, not on
// text, so a present but empty id still writes "id=".
std::string courseLink(const std::optional<std::string>& id, const std::optional<std::string>& day,
                       const std::optional<std::string>& lesson, std::optional<CourseLinkSource> source,
                       std::string_view scheme) {
    using Foundation::rawValue;
    std::string query;
    if (id) appendItem(query, rawValue(CourseQueryItems::id), percentEncodedQueryValue(*id));
    if (day) appendItem(query, rawValue(CourseQueryItems::day), percentEncodedQueryValue(*day));
    if (lesson) appendItem(query, rawValue(CourseQueryItems::lesson), percentEncodedQueryValue(*lesson));
    // The source goes in unescaped because its text comes from a fixed table and holds no query
    // syntax.
    if (source) appendItem(query, rawValue(CourseQueryItems::source), rawValue(*source));
    return withQuery(link(LinkType::course, scheme), query);
}

std::string courseLink(CoursePath path, std::string_view scheme) {
    return link(LinkType::course, scheme) + "/" + std::string(Foundation::rawValue(path));
}

// Both values are fixed table texts, so neither needs escaping; source comes before size.
std::string streakWidgetLink(std::optional<StreakWidgetLinkSource> source, std::optional<StreakWidgetSize> size,
                             std::string_view scheme) {
    using Foundation::rawValue;
    std::string query;
    if (source) appendItem(query, rawValue(StreakWidgetQueryItem::source), rawValue(*source));
    if (size) appendItem(query, rawValue(StreakWidgetQueryItem::size), rawValue(*size));
    return withQuery(link(LinkType::streak, scheme), query);
}

}  // namespace AppLinkPaths::DeepLinkPath
