// VurizAppDefaults: settings in the program's standard user-defaults store and, optionally, the
// app-group suite shared with the main app and the other extension.
//
// `user` and `global` settings live in the standard store (`user` names qualified by the signed-in
// user: "user-<id>-<name>", "unknownUserID" when there is none; ids are opaque server ids and are
// not escaped); `appGroup` settings live in the suite. Without a suite (none named, or the platform
// refused to open it) app-group reads find nothing and writes and removals are ignored. Debug-only
// reads (`debugValue`) look at the store only while the debug gate is open. Typed reads follow the
// platform's bridging (see AppDefaults.h). Immutable after construction and usable from any thread;
// both closures are called on the calling thread and must be thread-safe.
//
//   auto defaults = std::make_shared<VurizAppDefaults>([] { return std::optional<std::string>(); },
//                                                      "group.com.example", [] { return false; });
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/UserDefaults.h"
#include "VurizFoundation/AppDefaults.h"

namespace VurizFoundation {

class VurizAppDefaults final : public AppDefaults {
public:
    // Returns the signed-in user's id, or none.
    using UserIdProvider = std::function<std::optional<std::string>()>;
    // Returns whether debug-only reads are allowed.
    using DebugEnabledProvider = std::function<bool()>;

    // Uses the standard store and, when `appGroupSuiteName` is given and can be opened, that suite.
    // An empty `userIdProvider` counts as "no user"; an empty `debugEnabledProvider` as a closed gate.
    VurizAppDefaults(UserIdProvider userIdProvider, std::optional<std::string> appGroupSuiteName,
                     DebugEnabledProvider debugEnabledProvider);

    // Returns the key under which `name` is stored in `scope` (calls the user-id provider once for
    // `user`).
    std::string storageKey(std::string_view name, DefaultsScope scope) const;

    const std::shared_ptr<Foundation::UserDefaults>& standardDefaults() const { return standardDefaults_; }
    // Returns the app-group suite, or null when there is none.
    const std::shared_ptr<Foundation::UserDefaults>& appGroupDefaults() const { return appGroupDefaults_; }

protected:
    std::optional<Foundation::PlistValue> readObject(std::string_view name, DefaultsScope scope) const override;
    void writeObject(std::optional<Foundation::PlistValue> value, std::string_view name, DefaultsScope scope) override;
    void removeObject(std::string_view name, DefaultsScope scope) override;
    StoredValueReading storedValueReading() const override { return StoredValueReading::bridging; }
    bool isDebugReadAllowed() const override;

private:
    // Returns the store of `scope`, or null (app group without a suite).
    Foundation::UserDefaults* store(DefaultsScope scope) const;

    UserIdProvider userIdProvider_;
    DebugEnabledProvider debugEnabledProvider_;
    std::shared_ptr<Foundation::UserDefaults> standardDefaults_;
    std::shared_ptr<Foundation::UserDefaults> appGroupDefaults_;
};

}  // namespace VurizFoundation
