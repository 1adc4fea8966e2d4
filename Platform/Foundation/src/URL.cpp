/*
 * Keeps a URL as its full text next to the parsed parts, which stay percent-encoded; the accessors
 * decode on the way out. Text enters through the parser, while file URLs and edits after an
 * authority build text and parts side by side without parsing. The remaining edits change a copy
 * of the parts, compose it and parse it again. Whichever way is taken, text and parts must
 * describe the same URL, since path edits find their position in the text from the part lengths.
 */
#include "Foundation/URL.h"

#include "Foundation/PercentEncoding.h"
#include "url/URLParser.h"

#include "text/ASCII.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace Foundation {
namespace {

// Falls back to the encoded text when the escapes cannot be decoded, so accessors still return
// something for a part that is present.
std::string decodedOrWritten(const std::string& text) {
    auto decoded = removingPercentEncoding(text);
    return decoded ? std::move(*decoded) : text;
}

// Returns `path` without its trailing "/", unless it is "/" itself.
std::string_view withoutTrailingSlash(std::string_view path) {
    if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

// Returns the last component of a decoded path without trailing "/", as `lastPathComponent` does.
std::string_view lastComponentOf(std::string_view path) {
    if (path.empty() || path == "/") return path;
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Takes what follows the last dot: "a.tar.gz" gives "gz". A leading dot only (".profile") or a
// trailing one ("a.") gives no extension.
std::string_view extensionOf(std::string_view component) {
    const auto dot = component.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == component.size()) return {};
    return component.substr(dot + 1);
}

// Counts the delimiter ("?" or "#") with the part. A present but empty part still takes one
// character; an absent one takes none.
std::size_t delimitedLength(const std::optional<std::string>& part) { return part ? part->size() + 1 : 0; }

}  // namespace

std::optional<URL> URL::fromString(std::string_view text) {
    auto parts = detail::parseURLParts(text);
    if (!parts) return std::nullopt;
    return URL(std::string(text), std::move(*parts));
}

// Composes the parts and parses the result. Parts that come back different, because a delimiter
// moved text from one part to another, are refused rather than turned into another URL.
std::optional<URL> URL::fromParts(const detail::URLParts& parts) {
    auto url = fromString(detail::composeURL(parts));
    if (!url || url->parts_ != parts) return std::nullopt;
    return url;
}

URL URL::fileURLWithPath(std::string_view path) {
    std::string base;
    if (path.empty() || path.front() != '/') {
        std::error_code error;
        base = std::filesystem::current_path(error).string();
        if (error || base.empty()) base = "/";
        if (base.back() != '/') base.push_back('/');
    }
    // The text is "file://" and the encoded path: what composing the parts below writes.
    constexpr std::string_view kPrefix = "file://";
    std::string text;
    text.reserve(kPrefix.size() + base.size() + path.size());
    text += kPrefix;
    detail::appendPercentEncoded(text, base, URLCharacterSet::urlPathAllowed);
    detail::appendPercentEncoded(text, path, URLCharacterSet::urlPathAllowed);
    detail::URLParts parts;
    parts.scheme = "file";
    parts.host = "";
    parts.path = text.substr(kPrefix.size());
    return URL(std::move(text), std::move(parts));
}

std::optional<std::string> URL::user() const {
    if (!parts_.user) return std::nullopt;
    return decodedOrWritten(*parts_.user);
}

std::optional<std::string> URL::host() const {
    if (!parts_.host || parts_.host->empty()) return std::nullopt;
    const std::string& host = *parts_.host;
    // The brackets around an IPv6 literal belong to the URL syntax, not to the address.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return decodedOrWritten(host);
}

std::optional<int> URL::port() const {
    if (!parts_.port || parts_.port->empty()) return std::nullopt;
    int value = 0;
    const char* first = parts_.port->data();
    const char* last = first + parts_.port->size();
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole text must be consumed, so "80a" is refused, as are numbers that overflow int or
    // exceed 65535.
    if (error != std::errc() || end != last || value > 65535) return std::nullopt;
    return value;
}

std::string URL::path() const {
    // A path without escapes decodes to itself.
    if (parts_.path.find('%') == std::string::npos) return std::string(withoutTrailingSlash(parts_.path));
    std::string path = decodedOrWritten(parts_.path);
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool URL::isFileURL() const { return parts_.scheme && detail::equalsIgnoringASCIICase(*parts_.scheme, "file"); }

// Looks at the stored part because path() drops the trailing slash that is asked about here.
bool URL::hasDirectoryPath() const { return !parts_.path.empty() && parts_.path.back() == '/'; }

std::string URL::lastPathComponent() const {
    if (parts_.path.find('%') == std::string::npos) {
        return std::string(lastComponentOf(withoutTrailingSlash(parts_.path)));
    }
    // The view points into the temporary from path(), which lives until the end of this statement;
    // the copy must be made within it.
    return std::string(lastComponentOf(path()));
}

std::string URL::pathExtension() const {
    if (parts_.path.find('%') == std::string::npos) {
        return std::string(extensionOf(lastComponentOf(withoutTrailingSlash(parts_.path))));
    }
    return std::string(extensionOf(lastComponentOf(path())));
}

std::size_t URL::authorityPathStart() const {
    // The text is its parts composed, so the scheme and authority are the text before the path;
    // the comparison only guards that.
    const std::size_t tail = delimitedLength(parts_.query) + delimitedLength(parts_.fragment);
    if (!parts_.host || string_.size() < tail + parts_.path.size()) return std::string::npos;
    const std::size_t start = string_.size() - tail - parts_.path.size();
    return string_.compare(start, parts_.path.size(), parts_.path) == 0 ? start : std::string::npos;
}

// Splices an already encoded path into the text and mirrors the change in the parts. `pathStart`
// must come from authorityPathStart() on this same URL, as the tail length is derived from it. The
// path is copied into the text before it is moved into the parts.
URL URL::replacingAuthorityPath(std::size_t pathStart, std::string path, bool keepQueryAndFragment) const {
    const std::size_t tail = string_.size() - pathStart - parts_.path.size();
    std::string text;
    text.reserve(pathStart + path.size() + (keepQueryAndFragment ? tail : 0));
    text.append(string_, 0, pathStart).append(path);
    if (keepQueryAndFragment) text.append(string_, string_.size() - tail, tail);
    return URL(std::move(text), detail::URLParts{
                                    .scheme = parts_.scheme,
                                    .user = parts_.user,
                                    .password = parts_.password,
                                    .host = parts_.host,
                                    .port = parts_.port,
                                    .path = std::move(path),
                                    .query = keepQueryAndFragment ? parts_.query : std::nullopt,
                                    .fragment = keepQueryAndFragment ? parts_.fragment : std::nullopt,
                                });
}

URL URL::deletingLastPathComponent() const {
    if (const std::size_t pathStart = authorityPathStart(); pathStart != std::string::npos) {
        // After an authority, a path that starts with "/" and holds only characters a path allows
        // (here: the start of this URL's path) always composes into a valid reference that parses
        // back into the same parts, so the text is put together without parsing it again.
        const std::string_view path = withoutTrailingSlash(parts_.path);
        // Keeps everything up to and including the last slash: "/a/b/" is cut to "/a/b" and then
        // to "/a/". The root stays "/", and an empty path becomes "/".
        const auto slash = path.rfind('/');
        return replacingAuthorityPath(
            pathStart, std::string(slash == std::string_view::npos ? std::string_view("/") : path.substr(0, slash + 1)),
            false);
    }
    detail::URLParts parts = parts_;
    parts.query.reset();
    parts.fragment.reset();
    std::string path = parts.path;
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        // A lone relative component such as "a" leaves the current directory, "./"; with a host
        // the path must start with "/".
        path = parts.host ? "/" : "./";
    } else {
        path.erase(slash + 1);
    }
    parts.path = path;
    // If the edited parts do not survive the round trip, the URL is returned unchanged.
    if (auto url = fromParts(parts)) return *url;
    return *this;
}

URL URL::appendingPathComponent(std::string_view component) const {
    if (const std::size_t pathStart = authorityPathStart(); pathStart != std::string::npos) {
        // As above: an encoded component holds only characters a path allows.
        std::string path;
        path.reserve(parts_.path.size() + 1 + component.size());
        path = parts_.path.empty() ? std::string_view("/") : std::string_view(parts_.path);
        // Avoids a doubled slash at the joint: "/a/" plus "/b" gives "/a/b", and "/a" plus "b"
        // gets its separator below.
        if (path.back() == '/') {
            while (!component.empty() && component.front() == '/') component.remove_prefix(1);
        } else {
            path.push_back('/');
        }
        detail::appendPercentEncoded(path, component, URLCharacterSet::urlPathAllowed);
        return replacingAuthorityPath(pathStart, std::move(path), true);
    }
    detail::URLParts parts = parts_;
    std::string encoded = addingPercentEncoding(component, URLCharacterSet::urlPathAllowed);
    std::string& path = parts.path;
    if (path.empty() && parts.host) path = "/";
    // The same joining rule without a known position in the text. An empty path without a host
    // gets no separator, so the component stays relative.
    if (!path.empty() && path.back() == '/') {
        while (!encoded.empty() && encoded.front() == '/') encoded.erase(0, 1);
    } else if (!path.empty()) {
        path.push_back('/');
    }
    path += encoded;
    if (auto url = fromParts(parts)) return *url;
    return *this;
}

}  // namespace Foundation
