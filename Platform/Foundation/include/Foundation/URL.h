// URL: a parsed, immutable URL reference (absolute like "https://a.b/c?d#e", or relative like "c/d").
//
// `URL::fromString` is a strict RFC 3986 parse: the empty string, spaces, non-ASCII characters and
// malformed percent escapes are refused, and the text is never repaired or re-encoded. The
// component accessors decode percent escapes where the platform does (host, path, path
// components); query and fragment stay as written. File URLs come from `fileURLWithPath`. Two URLs
// are equal when their texts are equal. Values are cheap to copy and thread-safe.
//
//   auto url = URL::fromString("https://example.com/a%20b.txt?x=1");
//   url->path() == "/a b.txt";  url->pathExtension() == "txt";  url->query() == "x=1";
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Foundation {

namespace detail {

// The components of a URL reference as written (percent-encoded), without their delimiters.
struct URLParts {
    std::optional<std::string> scheme;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> host;  // present exactly when the reference has an authority ("//")
    std::optional<std::string> port;  // the digits after ":" in the authority, possibly empty
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    friend bool operator==(const URLParts&, const URLParts&) = default;
};

}  // namespace detail

class URL {
public:
    // Returns the URL of `text`, or none when `text` is empty or not an RFC 3986 URI reference.
    [[nodiscard]] static std::optional<URL> fromString(std::string_view text);

    // Returns the "file" URL of a file-system path. A relative path is taken from the current
    // working directory. A trailing "/" is kept and marks a directory.
    [[nodiscard]] static URL fileURLWithPath(std::string_view path);

    // Returns the full text of the URL, exactly as parsed or composed.
    const std::string& absoluteString() const { return string_; }

    // Returns the scheme ("https"), or none for a relative reference.
    std::optional<std::string> scheme() const { return parts_.scheme; }
    // Returns the percent-decoded user of the authority, or none.
    std::optional<std::string> user() const;
    // Returns the percent-decoded host (IPv6 addresses without brackets), or none when the URL has
    // no authority or an empty host.
    std::optional<std::string> host() const;
    // Returns the port, or none when the authority gives none (or one beyond 65535).
    std::optional<int> port() const;
    // Returns the percent-decoded path, without a trailing "/" unless the path is "/" itself. A
    // path whose escapes do not decode to UTF-8 is returned as written.
    std::string path() const;
    // Returns the path exactly as written, escapes included.
    const std::string& percentEncodedPath() const { return parts_.path; }
    // Returns the query as written, without "?", or none.
    std::optional<std::string> query() const { return parts_.query; }
    // Returns the fragment as written, without "#", or none.
    std::optional<std::string> fragment() const { return parts_.fragment; }

    // Returns whether the scheme is "file" (any letter case).
    bool isFileURL() const;
    // Returns whether the written path ends in "/".
    bool hasDirectoryPath() const;

    // Returns the last component of `path()` ("c.txt" for "/a/c.txt", "/" for "/", "" when the
    // path is empty).
    std::string lastPathComponent() const;
    // Returns the text after the last "." of `lastPathComponent()`, or "" when there is none or the
    // component starts with its only dot (".profile").
    std::string pathExtension() const;
    // Returns the URL with its last path component removed; the result's path ends in "/". The
    // root path stays "/"; query and fragment are dropped.
    URL deletingLastPathComponent() const;
    // Returns the URL with `component` appended to its path (a "/" is inserted when needed);
    // characters that a path does not allow are percent-encoded. Query and fragment are kept.
    URL appendingPathComponent(std::string_view component) const;

    const detail::URLParts& parts() const { return parts_; }
    // Returns the URL made of `parts`, or none when they do not form a valid reference.
    [[nodiscard]] static std::optional<URL> fromParts(const detail::URLParts& parts);

    friend bool operator==(const URL& lhs, const URL& rhs) { return lhs.string_ == rhs.string_; }

private:
    URL(std::string string, detail::URLParts parts) : string_(std::move(string)), parts_(std::move(parts)) {}

    // Returns where the path starts in the text of a URL with an authority, else npos.
    std::size_t authorityPathStart() const;
    // Returns this URL with `path` (which starts with "/") in place of its path at `pathStart`
    // (`authorityPathStart()`), and its query and fragment when `keepQueryAndFragment`.
    URL replacingAuthorityPath(std::size_t pathStart, std::string path, bool keepQueryAndFragment) const;

    std::string string_;
    detail::URLParts parts_;
};

}  // namespace Foundation

template <>
struct std::hash<Foundation::URL> {
    std::size_t operator()(const Foundation::URL& url) const noexcept {
        return std::hash<std::string>{}(url.absoluteString());
    }
};
