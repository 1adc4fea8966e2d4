// HTTPMethod: the method of an HTTP request, a wrapper around its upper-case name.
//
// Methods compare by name only ("GET" == "GET"); the named constants cover the methods the system
// sends. A plain value; thread-safe to copy.
//
//   HTTP::HTTPMethod::post().rawValue == "POST"
#pragma once

#include <compare>
#include <string>

namespace HTTP {

struct HTTPMethod {
    // The method's name as sent on the wire, upper case.
    std::string rawValue;

    static HTTPMethod connect() { return {"CONNECT"}; }
    static HTTPMethod delete_() { return {"DELETE"}; }
    static HTTPMethod get() { return {"GET"}; }
    static HTTPMethod head() { return {"HEAD"}; }
    static HTTPMethod options() { return {"OPTIONS"}; }
    static HTTPMethod patch() { return {"PATCH"}; }
    static HTTPMethod post() { return {"POST"}; }
    static HTTPMethod put() { return {"PUT"}; }
    static HTTPMethod query() { return {"QUERY"}; }
    static HTTPMethod trace() { return {"TRACE"}; }

    friend bool operator==(const HTTPMethod&, const HTTPMethod&) = default;
    friend auto operator<=>(const HTTPMethod&, const HTTPMethod&) = default;
};

}  // namespace HTTP
