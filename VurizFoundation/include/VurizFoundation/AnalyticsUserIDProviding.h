#pragma once
// AnalyticsUserIDProviding: how the analytics layer reads the current user's id. Declared at the
// bottom layer so the identity holder can conform without depending on analytics.

#include <optional>
#include <string>

namespace VurizFoundation {

class AnalyticsUserIDProviding {
public:
    virtual ~AnalyticsUserIDProviding() = default;
    // Returns the signed-in user's id, or none when no user is signed in.
    virtual std::optional<std::string> currentUserId() const = 0;
};

}  // namespace VurizFoundation
