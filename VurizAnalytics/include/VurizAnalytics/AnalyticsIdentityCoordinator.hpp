// AnalyticsIdentityCoordinator: keeps one user identity across the pipeline client and the host's
// identity-bearing services (customer messaging, contact profile, survey, error reporter).
//
// Four transitions (anonymous session, alias, sign-in, sign-out) fan out to those services in a
// fixed order; four kinds of trait updates become traits for the current user. The pipeline client
// is identified only when the user or a trait value really changed (`IdentifyDecisionMaker`).
// Traits that arrive while the pipeline client knows another (or no) user are held for the current
// user and delivered at that user's sign-in, or merged into the next update once the client knows
// the user. The first start with a signed-in user re-identifies that user once. The held traits are
// guarded by one lock, never held while another service is called; everything else runs on the
// caller's thread.
//
//   coordinator->handle(AnalyticsIdentityTransition::authenticated(user, segment->anonymousId()));
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "Foundation/Date.h"
#include "SharedModels/LanguagePairModel.hpp"
#include "VurizAnalytics/AnalyticsParameters.hpp"
#include "VurizAnalytics/AnalyticsService.hpp"
#include "VurizAnalytics/AnalyticsUserProperties.hpp"
#include "VurizAnalytics/SegmentAnalyticsTracking.hpp"
#include "VurizFoundation/AnalyticsUserIDProviding.h"
#include "VurizFoundation/AppDefaults.h"

namespace VurizAnalytics {

// A map of trait names to values, some of which may be absent.
using AnalyticsTraits = AnalyticsParameters;

// A push tracker supplied by the host.
class PushNotificationTracking {
public:
    virtual ~PushNotificationTracking() = default;
    virtual void trackReceivedPushNotification(const Foundation::AnyValue::Dictionary& userInfo,
                                               const std::optional<std::string>& body,
                                               const std::optional<std::string>& userId) = 0;
    virtual void trackRemoteNotificationRegistrationFailure(const std::shared_ptr<const Foundation::Error>& error) = 0;
};

// Customer messaging: screens, pushes and the user's identity.
class CustomerIOAnalyticsTracking : public CustomerIOScreenTracking, public PushNotificationTracking {
public:
    virtual void identify(const std::string& userId, const std::optional<std::string>& email,
                          const std::optional<Foundation::Date>& joinDate) = 0;
    virtual void clearIdentify() = 0;
};

// The contact profile of the host's contact service.
class AnalyticsContactProfileTracking {
public:
    virtual ~AnalyticsContactProfileTracking() = default;
    virtual void startAnonymousProfile() = 0;
    virtual void identify(const std::string& userId) = 0;
    virtual void updateProfile(const std::string& first, const std::string& second) = 0;
    virtual void clearProfile() = 0;
};

// Who the signed-in user is.
struct AnalyticsUserIdentity {
    std::string userID;
    std::optional<std::string> username;
    std::optional<std::string> email;
    std::optional<Foundation::Date> joinDate;
    std::optional<SharedModels::LanguagePairModel> languagePair;

    friend bool operator==(const AnalyticsUserIdentity&, const AnalyticsUserIdentity&) = default;
};

// What the error reporter should know of the user.
class AnalyticsErrorIdentityState {
public:
    struct Authenticated {
        AnalyticsUserIdentity user;
        std::string anonymousId;
        friend bool operator==(const Authenticated&, const Authenticated&) = default;
    };
    struct Anonymous {
        std::string id;
        friend bool operator==(const Anonymous&, const Anonymous&) = default;
    };
    struct Cleared {
        friend bool operator==(const Cleared&, const Cleared&) = default;
    };

    static AnalyticsErrorIdentityState authenticated(AnalyticsUserIdentity user, std::string anonymousId) {
        return AnalyticsErrorIdentityState(Authenticated{std::move(user), std::move(anonymousId)});
    }
    static AnalyticsErrorIdentityState anonymous(std::string id) {
        return AnalyticsErrorIdentityState(Anonymous{std::move(id)});
    }
    static AnalyticsErrorIdentityState cleared() { return AnalyticsErrorIdentityState(Cleared{}); }

    const Authenticated* asAuthenticated() const { return std::get_if<Authenticated>(&value_); }
    const Anonymous* asAnonymous() const { return std::get_if<Anonymous>(&value_); }
    bool isCleared() const { return std::holds_alternative<Cleared>(value_); }

    friend bool operator==(const AnalyticsErrorIdentityState&, const AnalyticsErrorIdentityState&) = default;

private:
    explicit AnalyticsErrorIdentityState(std::variant<Authenticated, Anonymous, Cleared> value)
        : value_(std::move(value)) {}
    std::variant<Authenticated, Anonymous, Cleared> value_;
};

// The error reporter's user identity.
class AnalyticsErrorIdentityTracking {
public:
    virtual ~AnalyticsErrorIdentityTracking() = default;
    virtual void updateErrorIdentity(const AnalyticsErrorIdentityState& state) = 0;
};

// An identity transition the host reports.
class AnalyticsIdentityTransition {
public:
    struct AnonymousSessionStarted {
        std::string anonymousId;
    };
    struct Alias {
        std::string newId;
    };
    struct Authenticated {
        AnalyticsUserIdentity user;
        std::string anonymousId;
    };
    struct SignedOut {};

    static AnalyticsIdentityTransition anonymousSessionStarted(std::string anonymousId) {
        return AnalyticsIdentityTransition(AnonymousSessionStarted{std::move(anonymousId)});
    }
    static AnalyticsIdentityTransition alias(std::string newId) {
        return AnalyticsIdentityTransition(Alias{std::move(newId)});
    }
    static AnalyticsIdentityTransition authenticated(AnalyticsUserIdentity user, std::string anonymousId) {
        return AnalyticsIdentityTransition(Authenticated{std::move(user), std::move(anonymousId)});
    }
    static AnalyticsIdentityTransition signedOut() { return AnalyticsIdentityTransition(SignedOut{}); }

    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit(std::forward<Visitor>(visitor), value_);
    }

private:
    explicit AnalyticsIdentityTransition(std::variant<AnonymousSessionStarted, Alias, Authenticated, SignedOut> value)
        : value_(std::move(value)) {}
    std::variant<AnonymousSessionStarted, Alias, Authenticated, SignedOut> value_;
};

// A change of the user's traits the host reports.
class AnalyticsTraitsUpdate {
public:
    struct UserProperties {
        AnalyticsUserProperties properties;
    };
    struct ReservedUserTraits {
        AnalyticsTraits traits;
    };
    struct Onboarding {
        AnalyticsParameters traits;
    };
    struct Experiment {
        std::string userId;
        std::string experimentId;
        std::map<std::string, std::optional<std::string>> attributes;
    };

    static AnalyticsTraitsUpdate userProperties(AnalyticsUserProperties properties) {
        return AnalyticsTraitsUpdate(UserProperties{std::move(properties)});
    }
    static AnalyticsTraitsUpdate reservedUserTraits(AnalyticsTraits traits) {
        return AnalyticsTraitsUpdate(ReservedUserTraits{std::move(traits)});
    }
    static AnalyticsTraitsUpdate onboarding(AnalyticsParameters traits) {
        return AnalyticsTraitsUpdate(Onboarding{std::move(traits)});
    }
    static AnalyticsTraitsUpdate experiment(std::string userId, std::string experimentId,
                                            std::map<std::string, std::optional<std::string>> attributes) {
        return AnalyticsTraitsUpdate(Experiment{std::move(userId), std::move(experimentId), std::move(attributes)});
    }

    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit(std::forward<Visitor>(visitor), value_);
    }

private:
    explicit AnalyticsTraitsUpdate(std::variant<UserProperties, ReservedUserTraits, Onboarding, Experiment> value)
        : value_(std::move(value)) {}
    std::variant<UserProperties, ReservedUserTraits, Onboarding, Experiment> value_;
};

// Whether to identify the pipeline client, and with what.
class IdentifyDecision {
public:
    struct Identify {
        std::string userId;
        std::optional<AnalyticsTraits> traits;
        friend bool operator==(const Identify&, const Identify&) = default;
    };
    struct Skip {
        friend bool operator==(const Skip&, const Skip&) = default;
    };

    static IdentifyDecision identify(std::string userId, std::optional<AnalyticsTraits> traits) {
        return IdentifyDecision(Identify{std::move(userId), std::move(traits)});
    }
    static IdentifyDecision skip() { return IdentifyDecision(Skip{}); }

    bool isSkip() const { return std::holds_alternative<Skip>(value_); }
    const Identify* asIdentify() const { return std::get_if<Identify>(&value_); }

    friend bool operator==(const IdentifyDecision&, const IdentifyDecision&) = default;

private:
    explicit IdentifyDecision(std::variant<Identify, Skip> value) : value_(std::move(value)) {}
    std::variant<Identify, Skip> value_;
};

namespace IdentifyDecisionMaker {

// Identifies for another user with the given traits as they are; for the same user skips absent
// traits and traits the client already holds with equal values, and otherwise identifies with the
// client's traits updated by the given ones.
IdentifyDecision decide(const std::string& userId, const std::optional<AnalyticsTraits>& traits,
                        const std::optional<std::string>& lastUserId, const std::optional<AnalyticsTraits>& lastTraits);

}  // namespace IdentifyDecisionMaker

// The settings key of the one-time re-identify.
inline constexpr const char* didMigrateAnalyticsPipelineKey = "didMigrateAnalyticsPipeline";

class AnalyticsIdentityCoordinator {
public:
    struct Dependencies {
        std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics;
        std::shared_ptr<VurizFoundation::AppDefaults> appDefaults;
        std::shared_ptr<VurizFoundation::AnalyticsUserIDProviding> identity;
        std::shared_ptr<CustomerIOAnalyticsTracking> customerIOAnalytics;
        std::shared_ptr<AnalyticsContactProfileTracking> contactProfile;
        std::shared_ptr<AnalyticsErrorIdentityTracking> errorIdentity;
        std::shared_ptr<SurveyAnalyticsTracking> surveyAnalytics;
        std::function<AnalyticsAppInfo()> appInfoProvider;
        // Empty: the device's current time-zone identifier.
        std::function<std::string()> timeZoneIdentifier;
    };

    explicit AnalyticsIdentityCoordinator(Dependencies dependencies);

    // Re-identifies the signed-in user once, the first time a user is signed in at start.
    void start();
    void handle(const AnalyticsIdentityTransition& transition);
    void apply(const AnalyticsTraitsUpdate& update);
    void signOut();
    void alias(const std::string& newId);
    void authenticate(const AnalyticsUserIdentity& user, const std::string& anonymousId);
    // Identifies the current user's traits now, or holds them until the pipeline client knows the user.
    void identifyTraits(const AnalyticsTraits& traits);
    // Returns the given traits (absent values dropped) with "ios" (app information) and "timezone".
    AnalyticsTraits makeReservedTraits(const AnalyticsTraits& traits) const;
    void identifyExperimentAttributes(const std::string& userId, const std::string& experimentId,
                                      const std::map<std::string, std::optional<std::string>>& attributes);
    void identifySegmentIfNeeded(const std::string& userID, const std::optional<AnalyticsTraits>& traits);

    // The traits held back and whose they are (for inspection).
    AnalyticsTraits pendingTraits() const;
    std::optional<std::string> pendingTraitsUid() const;

private:
    // Both with the lock held.
    void storePendingTraits(const AnalyticsTraits& traits, const std::string& userId);
    AnalyticsTraits takePendingTraits(const std::string& userId);

    Dependencies d_;
    mutable std::mutex pendingTraitsLock_;
    AnalyticsTraits pendingTraits_;
    std::optional<std::string> pendingTraitsUid_;
};

}  // namespace VurizAnalytics
