// URLComponents: a mutable URL split into its parts, for reading and composing URLs.
//
// Getters without "percentEncoded" return decoded text; setters of decoded text percent-encode
// every character that the platform's set for that part does not allow (path: URL-path-allowed,
// query: URL-query-allowed, and so on). Query items keep an absent value ("a") apart from an empty
// one ("a="); their names and values are encoded with the query set minus "&" and "=", while "+"
// stays literal. `url()` and `string()` give none when the parts do not form a valid reference
// (for example a host with a path that does not start with "/"). A plain value; not thread-safe.
//
//   URLComponents c;  c.setScheme("vuriz");  c.setHost("open");
//   c.setQueryItems(std::vector<URLQueryItem>{{"id", "a b"}});   // c.string() == "vuriz://open?id=a%20b"
#pragma once

#include "Foundation/URL.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {

// One name/value pair of a query. `value` is none for "name" and "" for "name=".
struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;

    friend bool operator==(const URLQueryItem&, const URLQueryItem&) = default;
};

class URLComponents {
public:
    // Makes empty components (no scheme, no host, empty path).
    URLComponents() = default;
    // Makes the components of `url`.
    explicit URLComponents(const URL& url) : parts_(url.parts()) {}
    // Returns the components of `text`, or none when `URL::fromString` refuses it.
    [[nodiscard]] static std::optional<URLComponents> fromString(std::string_view text);

    std::optional<std::string> scheme() const { return parts_.scheme; }
    void setScheme(std::optional<std::string> scheme) { parts_.scheme = std::move(scheme); }

    // Returns the decoded user, or none.
    std::optional<std::string> user() const;
    void setUser(const std::optional<std::string>& user);

    // Returns the decoded host, or none when there is no authority.
    std::optional<std::string> host() const;
    // Sets the host; encodes characters outside the URL-host-allowed set. None removes the
    // authority.
    void setHost(const std::optional<std::string>& host);
    std::optional<std::string> percentEncodedHost() const { return parts_.host; }

    std::optional<int> port() const;
    void setPort(std::optional<int> port);

    // Returns the decoded path (a path whose escapes do not decode is returned as written).
    std::string path() const;
    // Sets the path; encodes characters outside the URL-path-allowed set (";" included).
    void setPath(std::string_view path);
    const std::string& percentEncodedPath() const { return parts_.path; }
    void setPercentEncodedPath(std::string path) { parts_.path = std::move(path); }

    // Returns the decoded query, or none.
    std::optional<std::string> query() const;
    // Sets the query; encodes characters outside the URL-query-allowed set.
    void setQuery(const std::optional<std::string>& query);
    std::optional<std::string> percentEncodedQuery() const { return parts_.query; }
    void setPercentEncodedQuery(std::optional<std::string> query) { parts_.query = std::move(query); }

    // Returns the decoded fragment, or none.
    std::optional<std::string> fragment() const;
    void setFragment(const std::optional<std::string>& fragment);
    std::optional<std::string> percentEncodedFragment() const { return parts_.fragment; }

    // Returns the query split at "&" and at the first "=" of each piece, decoded; none when there
    // is no query, an empty list for an empty query.
    std::optional<std::vector<URLQueryItem>> queryItems() const;
    // Sets the query from `items` (names and values encoded), or removes it when none.
    void setQueryItems(const std::optional<std::vector<URLQueryItem>>& items);
    // As `queryItems`, without decoding.
    std::optional<std::vector<URLQueryItem>> percentEncodedQueryItems() const;
    // Sets the query from already-encoded `items`, joined as written.
    void setPercentEncodedQueryItems(const std::optional<std::vector<URLQueryItem>>& items);

    // Returns the URL of these components, or none when they do not form a valid reference.
    std::optional<URL> url() const;
    // Returns the text of `url()`, or none.
    std::optional<std::string> string() const;

    friend bool operator==(const URLComponents&, const URLComponents&) = default;

private:
    detail::URLParts parts_;
};

}  // namespace Foundation
