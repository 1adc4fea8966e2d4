// HTTPHeaders: an ordered list of header name/value pairs whose names compare without regard to case.
//
// Adding a name that is already present (in any case) replaces that entry's value in place and keeps
// its first spelling and position, so each name occurs once. A plain value; not synchronised.
//
//   HTTP::HTTPHeaders headers{{"Accept", "application/json"}};
//   headers.add("accept", "*/*");   // one entry, "Accept: */*"
//   headers.value("ACCEPT");        // "*/*"
#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace HTTP {

// One header field.
struct HTTPHeader {
    std::string name;
    std::string value;
    friend bool operator==(const HTTPHeader&, const HTTPHeader&) = default;
};

class HTTPHeaders {
public:
    HTTPHeaders() = default;
    // Makes the list from `headers`, in order; a repeated name keeps its last value.
    HTTPHeaders(std::initializer_list<HTTPHeader> headers);
    // Makes the list from a dictionary, in the dictionary's (sorted) order.
    static HTTPHeaders fromDictionary(const std::map<std::string, std::string>& dictionary);
    // Makes the list from `entries` as repeated `add`s would (a repeated name, in any case, keeps its
    // first place and its last value), in time linear in their number.
    static HTTPHeaders fromEntries(std::vector<HTTPHeader> entries);

    // Sets `name` to `value`: replaces the value of an entry with that name (any case) or appends one.
    void add(std::string name, std::string value);
    // Same as `add`.
    void update(std::string name, std::string value) { add(std::move(name), std::move(value)); }
    // Removes the entry named `name` (any case), if any.
    void remove(std::string_view name);
    // Returns the value of the entry named `name` (any case), or none.
    std::optional<std::string> value(std::string_view name) const;
    // Returns whether an entry named `name` (any case) exists.
    bool contains(std::string_view name) const { return value(name).has_value(); }

    // Returns the entries in order.
    const std::vector<HTTPHeader>& entries() const { return headers_; }
    std::vector<HTTPHeader>::const_iterator begin() const { return headers_.begin(); }
    std::vector<HTTPHeader>::const_iterator end() const { return headers_.end(); }
    std::size_t size() const { return headers_.size(); }
    bool empty() const { return headers_.empty(); }
    // Returns the entries as a dictionary from name (as written) to value.
    std::map<std::string, std::string> dictionary() const;

    friend bool operator==(const HTTPHeaders&, const HTTPHeaders&) = default;

private:
    std::vector<HTTPHeader> headers_;
};

// Returns whether `a` and `b` are equal ignoring ASCII letter case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace HTTP
