#pragma once
// CurrentUserIdentity: the identity of the person using the program: the signed-in user's id, if any,
// and the installation's anonymous id. One shared object (held by std::shared_ptr); any thread may
// read or change it. Each access takes the instance's own lock and releases it before returning; no
// callback runs under it. A read-alter-write is two locked steps: callers needing an atomic update
// serialise it themselves. Serves analytics as its AnalyticsUserIDProviding (the id is `uid`).
//
//     auto identity = std::make_shared<VurizFoundation::CurrentUserIdentity>();
//     identity->setUid("u-42");
//     identity->resolvedUserId();   // "u-42"

#include <mutex>
#include <optional>
#include <string>

#include "VurizFoundation/AnalyticsUserIDProviding.h"

namespace VurizFoundation {

class CurrentUserIdentity final : public AnalyticsUserIDProviding {
public:
    // The resolved id when neither id is set.
    static constexpr const char* unknownUserID = "unknownUserID";

    CurrentUserIdentity() = default;
    CurrentUserIdentity(const CurrentUserIdentity&) = delete;
    CurrentUserIdentity& operator=(const CurrentUserIdentity&) = delete;

    std::optional<std::string> uid() const;
    void setUid(std::optional<std::string> uid);
    std::optional<std::string> anonymousId() const;
    void setAnonymousId(std::optional<std::string> anonymousId);

    // Returns, under one holding of the lock, `uid`, else `anonymousId`, else "unknownUserID".
    std::string resolvedUserId() const;

    // Returns `uid`.
    std::optional<std::string> currentUserId() const override { return uid(); }

private:
    mutable std::mutex lock_;
    std::optional<std::string> uid_;
    std::optional<std::string> anonymousId_;
};

}  // namespace VurizFoundation
