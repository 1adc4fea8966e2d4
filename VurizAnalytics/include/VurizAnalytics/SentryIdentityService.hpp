// SentryIdentityService: keeps the crash reporter's current user in step with the analytics
// identity.
//
// A signed-in user becomes a user record with the user id and the data "anonymousId" and, when the
// join date is known, "accountCreatedAt" (ISO 8601 UTC, whole seconds, "Z"); an anonymous state a
// record with only "anonymousId"; a cleared state no user. After the user, the scope's tags
// "nativeLocaleId" and "learningLocaleId" are set from the language pair, or removed without one.
// The crash reporter is reached through `CrashReporterIdentityClient`. No lock; caller's thread.
//
//   SentryIdentityService(reporter).updateErrorIdentity(AnalyticsErrorIdentityState::cleared());
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "VurizAnalytics/AnalyticsIdentityCoordinator.hpp"

namespace VurizAnalytics {

// The crash reporter's user record.
struct CrashReporterUser {
    std::optional<std::string> userId;
    std::map<std::string, std::string> data;

    friend bool operator==(const CrashReporterUser&, const CrashReporterUser&) = default;
};

// What the identity service needs of the crash reporter.
class CrashReporterIdentityClient {
public:
    virtual ~CrashReporterIdentityClient() = default;
    // Makes `user` the current user; none clears it.
    virtual void setUser(const std::optional<CrashReporterUser>& user) = 0;
    virtual void setTag(const std::string& key, const std::string& value) = 0;
    virtual void removeTag(const std::string& key) = 0;
};

class SentryIdentityService final : public AnalyticsErrorIdentityTracking {
public:
    explicit SentryIdentityService(std::shared_ptr<CrashReporterIdentityClient> crashReporter)
        : crashReporter_(std::move(crashReporter)) {}

    void updateErrorIdentity(const AnalyticsErrorIdentityState& state) override;

    // Returns `date` as "yyyy-MM-ddTHH:mm:ssZ" in UTC (whole seconds, rounded down).
    static std::string iso8601(Foundation::Date date);

private:
    void configureScope(const std::optional<SharedModels::LanguagePairModel>& languagePair);
    std::shared_ptr<CrashReporterIdentityClient> crashReporter_;
};

}  // namespace VurizAnalytics
