// The host app's side of the networker: the authenticator and the API error handler.
//
// The host's authenticator is one object in three roles: the HTTP client's request adapter (adds
// credentials to every endpoint request), its first request retrier (renews credentials and asks
// for a retry), and the header provider of event streams. The API error handler receives the body
// of every failed endpoint request whose options ask for it. Implementations must be thread-safe:
// the networker calls them from the HTTP client's queue.
//
//   class Authenticator final : public VurizNetworking::NetworkRequestAuthenticating { … };
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "HTTP/RequestInterceptor.h"

namespace VurizNetworking {

// Supplies the extra headers of an event stream.
class APICustomHeaderProviding {
public:
    virtual ~APICustomHeaderProviding() = default;
    // Calls `completion` once, on any thread, with the extra headers (name to value).
    virtual void prepareCustomHeaders(std::function<void(std::map<std::string, std::string>)> completion) = 0;
};

// The host's authentication: header provision plus whatever the host does to keep credentials fresh
// (its own operations, which the networker never calls).
class NetworkAuthenticating : public APICustomHeaderProviding {};

// The host's API authenticator; adds nothing and is not used by the networker.
class APIAuthenticating : public NetworkAuthenticating {};

// The authenticator the networker takes: adapter and first retrier of every endpoint request, and
// header provider of every stream.
class NetworkRequestAuthenticating : public HTTP::RequestAdapter,
                                     public HTTP::RequestRetrier,
                                     public NetworkAuthenticating {};

// Receives the body of failed API responses.
class APIErrorHandling {
public:
    virtual ~APIErrorHandling() = default;
    // Called with the body of a failed endpoint request (none when the exchange produced no body).
    virtual void handleAPIError(const std::optional<std::vector<std::uint8_t>>& responseData) = 0;
};

}  // namespace VurizNetworking
