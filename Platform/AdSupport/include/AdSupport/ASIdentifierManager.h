// ASIdentifierManager: the system's advertising identifier.
//
// The identifier is a UUID text (upper-case 8-4-4-4-12). When the user has not allowed tracking it is
// all zeros, which is also what a Linux system answers until something sets an identifier. One
// process-wide manager; thread-safe.
//
//   auto id = AdSupport::ASIdentifierManager::shared().advertisingIdentifier();
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace AdSupport {

// The identifier answered when tracking is not allowed.
inline constexpr std::string_view zeroAdvertisingIdentifier = "00000000-0000-0000-0000-000000000000";

class ASIdentifierManager {
public:
    // Returns the process's manager.
    static ASIdentifierManager& shared();

    // Returns the advertising identifier's text form.
    std::string advertisingIdentifier() const;
    // Replaces the identifier (the system granting or revoking tracking; tests).
    void setAdvertisingIdentifier(std::string identifier);

private:
    ASIdentifierManager() = default;
    mutable std::mutex mutex_;
    std::string identifier_{zeroAdvertisingIdentifier};
};

}  // namespace AdSupport
