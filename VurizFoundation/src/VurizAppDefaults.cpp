/*
 * Reads, writes and removes property-list values in a UserDefaults store chosen by scope. Each
 * operation picks the store, gives up quietly if there is none, and then builds the key. The app
 * group scope has its own suite, while the others share the standard store, where user values are
 * kept apart by a key prefix.
 */
#include "VurizFoundation/VurizAppDefaults.h"

#include <utility>

namespace VurizFoundation {

// Without a suite name the app group store stays null, and operations in that scope then do
// nothing.
VurizAppDefaults::VurizAppDefaults(UserIdProvider userIdProvider, std::optional<std::string> appGroupSuiteName,
                                   DebugEnabledProvider debugEnabledProvider)
    : userIdProvider_(std::move(userIdProvider)),
      debugEnabledProvider_(std::move(debugEnabledProvider)),
      standardDefaults_(Foundation::UserDefaults::standard()),
      appGroupDefaults_(appGroupSuiteName ? Foundation::UserDefaults::suite(*appGroupSuiteName) : nullptr) {}

// In user scope, ID "42" and name "theme" give "user-42-theme". Changing this layout would make
// values stored under the old keys unreachable.
std::string VurizAppDefaults::storageKey(std::string_view name, DefaultsScope scope) const {
    if (scope != DefaultsScope::user) return std::string(name);
    // Asked anew for each key, so a change of user takes effect on the next access. An empty
    // provider counts as having no ID.
    const std::optional<std::string> userId = userIdProvider_ ? userIdProvider_() : std::nullopt;
    std::string key = "user-";
    key += userId ? *userId : std::string("unknownUserID");
    key += '-';
    key += name;
    return key;
}

// The pointer still belongs to this object and may be null, so callers test it before use.
Foundation::UserDefaults* VurizAppDefaults::store(DefaultsScope scope) const {
    return scope == DefaultsScope::appGroup ? appGroupDefaults_.get() : standardDefaults_.get();
}

std::optional<Foundation::PlistValue> VurizAppDefaults::readObject(std::string_view name, DefaultsScope scope) const {
    Foundation::UserDefaults* defaults = store(scope);
    if (!defaults) return std::nullopt;
    return defaults->objectForKey(storageKey(name, scope));
}

void VurizAppDefaults::writeObject(std::optional<Foundation::PlistValue> value, std::string_view name,
                                   DefaultsScope scope) {
    Foundation::UserDefaults* defaults = store(scope);
    if (!defaults) return;
    defaults->set(storageKey(name, scope), std::move(value));
}

void VurizAppDefaults::removeObject(std::string_view name, DefaultsScope scope) {
    Foundation::UserDefaults* defaults = store(scope);
    if (!defaults) return;
    defaults->removeObject(storageKey(name, scope));
}

// Without a provider the answer is false.
bool VurizAppDefaults::isDebugReadAllowed() const { return debugEnabledProvider_ && debugEnabledProvider_(); }

}  // namespace VurizFoundation
