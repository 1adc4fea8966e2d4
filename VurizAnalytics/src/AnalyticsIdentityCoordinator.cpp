#include "VurizAnalytics/AnalyticsIdentityCoordinator.hpp"

#include "Foundation/Description.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/TimeZone.h"
#include "VurizFoundation/DefaultsKey.h"
#include "VurizFoundation/DisplayableError.h"
#include "VurizLogging/Logger.hpp"

namespace VurizAnalytics {
namespace {

using Foundation::AnyValue;

const VurizFoundation::DefaultsKey<bool>& didMigrateAnalyticsPipeline() {
    static const VurizFoundation::DefaultsKey<bool> key{didMigrateAnalyticsPipelineKey,
                                                        VurizFoundation::DefaultsScope::global, false};
    return key;
}

AnalyticsTraits withoutAbsentValues(const AnalyticsTraits& traits) { return droppingAbsentValues(traits); }

std::string describe(const std::optional<AnalyticsTraits>& traits) {
    return Foundation::description(AnyValue(traits.value_or(AnalyticsTraits{})));
}

}  // namespace

IdentifyDecision IdentifyDecisionMaker::decide(const std::string& userId, const std::optional<AnalyticsTraits>& traits,
                                               const std::optional<std::string>& lastUserId,
                                               const std::optional<AnalyticsTraits>& lastTraits) {
    if (!lastUserId || *lastUserId != userId) return IdentifyDecision::identify(userId, traits);
    if (!traits) return IdentifyDecision::skip();
    if (!lastTraits) return traits->empty() ? IdentifyDecision::skip() : IdentifyDecision::identify(userId, traits);
    bool changed = false;
    AnalyticsTraits merged = *lastTraits;
    for (const auto& [key, value] : *traits) {
        const auto found = lastTraits->find(key);
        if (found == lastTraits->end() || !(found->second == value)) changed = true;
        merged[key] = value;
    }
    if (!changed) return IdentifyDecision::skip();
    return IdentifyDecision::identify(userId, std::move(merged));
}

AnalyticsIdentityCoordinator::AnalyticsIdentityCoordinator(Dependencies dependencies) : d_(std::move(dependencies)) {
    if (!d_.timeZoneIdentifier) d_.timeZoneIdentifier = [] { return Foundation::TimeZone::current().identifier(); };
    if (!d_.appInfoProvider) d_.appInfoProvider = [] { return AnalyticsAppInfo{}; };
}

void AnalyticsIdentityCoordinator::start() {
    if (d_.appDefaults->value(didMigrateAnalyticsPipeline())) return;
    const auto userId = d_.identity->currentUserId();
    if (!userId) return;
    d_.segmentAnalytics->identify(*userId, std::nullopt);
    d_.appDefaults->set(true, didMigrateAnalyticsPipeline());
    VurizLogging::Logger::debug("Segment: identified " + *userId + " once more after the analytics pipeline changed",
                                VurizLogging::LogCategory::VIZAnalytics);
}

void AnalyticsIdentityCoordinator::handle(const AnalyticsIdentityTransition& transition) {
    transition.visit([this](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, AnalyticsIdentityTransition::AnonymousSessionStarted>) {
            if (d_.contactProfile) d_.contactProfile->startAnonymousProfile();
            if (d_.errorIdentity)
                d_.errorIdentity->updateErrorIdentity(AnalyticsErrorIdentityState::anonymous(value.anonymousId));
        } else if constexpr (std::is_same_v<T, AnalyticsIdentityTransition::Alias>) {
            alias(value.newId);
        } else if constexpr (std::is_same_v<T, AnalyticsIdentityTransition::Authenticated>) {
            authenticate(value.user, value.anonymousId);
        } else {
            signOut();
        }
    });
}

void AnalyticsIdentityCoordinator::alias(const std::string& newId) {
    d_.segmentAnalytics->alias(newId);
    VurizLogging::Logger::debug("Segment: alias " + newId, VurizLogging::LogCategory::VIZAnalytics);
}

void AnalyticsIdentityCoordinator::authenticate(const AnalyticsUserIdentity& user, const std::string& anonymousId) {
    AnalyticsTraits traits;
    {
        std::lock_guard lock(pendingTraitsLock_);
        traits = takePendingTraits(user.userID);
    }
    if (user.languagePair) {
        for (const auto& [key, value] : user.languagePair->analyticsProperties()) traits[key] = value;
    }
    identifySegmentIfNeeded(user.userID,
                            traits.empty() ? std::nullopt : std::optional<AnalyticsTraits>(std::move(traits)));
    if (d_.contactProfile) d_.contactProfile->identify(user.userID);
    if (d_.errorIdentity)
        d_.errorIdentity->updateErrorIdentity(AnalyticsErrorIdentityState::authenticated(user, anonymousId));
    if (d_.surveyAnalytics) d_.surveyAnalytics->identify(user.userID, user.languagePair);
    if (d_.customerIOAnalytics) d_.customerIOAnalytics->identify(user.userID, user.email, user.joinDate);
}

void AnalyticsIdentityCoordinator::signOut() {
    {
        std::lock_guard lock(pendingTraitsLock_);
        pendingTraits_.clear();
        pendingTraitsUid_.reset();
    }
    d_.segmentAnalytics->reset();
    if (d_.contactProfile) d_.contactProfile->clearProfile();
    if (d_.errorIdentity) d_.errorIdentity->updateErrorIdentity(AnalyticsErrorIdentityState::cleared());
    if (d_.surveyAnalytics) d_.surveyAnalytics->reset();
    if (d_.customerIOAnalytics) d_.customerIOAnalytics->clearIdentify();
    const auto anonymousId = d_.segmentAnalytics->anonymousId();
    if (d_.contactProfile) d_.contactProfile->startAnonymousProfile();
    if (d_.errorIdentity) d_.errorIdentity->updateErrorIdentity(AnalyticsErrorIdentityState::anonymous(anonymousId));
}

void AnalyticsIdentityCoordinator::apply(const AnalyticsTraitsUpdate& update) {
    update.visit([this](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, AnalyticsTraitsUpdate::UserProperties>) {
            identifyTraits(traits(value.properties));
        } else if constexpr (std::is_same_v<T, AnalyticsTraitsUpdate::ReservedUserTraits>) {
            identifyTraits(makeReservedTraits(value.traits));
        } else if constexpr (std::is_same_v<T, AnalyticsTraitsUpdate::Onboarding>) {
            identifyTraits(withoutAbsentValues(value.traits));
        } else {
            identifyExperimentAttributes(value.userId, value.experimentId, value.attributes);
        }
    });
}

AnalyticsTraits AnalyticsIdentityCoordinator::makeReservedTraits(const AnalyticsTraits& traits) const {
    AnalyticsTraits result = withoutAbsentValues(traits);
    const auto info = d_.appInfoProvider();
    AnyValue::Dictionary ios;
    if (info.systemVersion) ios.emplace("platformVersion", *info.systemVersion);
    if (info.appVersion) ios.emplace("appVersion", *info.appVersion);
    if (info.appBuild) ios.emplace("appBuild", *info.appBuild);
    result["ios"] = std::move(ios);
    result["timezone"] = d_.timeZoneIdentifier();
    return result;
}

void AnalyticsIdentityCoordinator::identifyExperimentAttributes(
    const std::string& userId, const std::string& experimentId,
    const std::map<std::string, std::optional<std::string>>& attributes) {
    const auto current = d_.identity->currentUserId();
    if (!current || *current != userId) return;
    AnyValue::Dictionary present;
    for (const auto& [key, value] : attributes) {
        if (value) present.emplace(key, *value);
    }
    std::string json;
    try {
        json = Foundation::JSONSerialization::string(AnyValue(std::move(present)),
                                                     Foundation::JSONSerialization::WritingOptions::sortedKeys);
    } catch (const std::exception& error) {
        AnyValue::Dictionary described;
        for (const auto& [key, value] : attributes) described.emplace(key, AnyValue(value));
        VurizLogging::Logger::warning("Unable to track experiment attributes for userId " + userId + ": " +
                                          experimentId +
                                          ", attributes: " + Foundation::description(AnyValue(described)) +
                                          ", error - " + VurizFoundation::detailedDescription(error),
                                      VurizLogging::LogCategory::VIZAnalytics);
        return;
    }
    identifyTraits(AnalyticsTraits{{"split__" + experimentId, json}});
}

void AnalyticsIdentityCoordinator::identifyTraits(const AnalyticsTraits& traits) {
    const auto uid = d_.identity->currentUserId();
    if (!uid) return;
    if (const auto known = d_.segmentAnalytics->userId(); known && *known == *uid) {
        // Traits held for this user while the client did not know it yet go along (the new value wins).
        AnalyticsTraits merged;
        {
            std::lock_guard lock(pendingTraitsLock_);
            if (pendingTraitsUid_ == *uid) merged = takePendingTraits(*uid);
        }
        for (const auto& [key, value] : traits) merged[key] = value;
        identifySegmentIfNeeded(*uid, merged);
        return;
    }
    {
        std::lock_guard lock(pendingTraitsLock_);
        storePendingTraits(traits, *uid);
    }
    if (const auto known = d_.segmentAnalytics->userId(); known && *known == *uid) {
        AnalyticsTraits taken;
        {
            std::lock_guard lock(pendingTraitsLock_);
            taken = takePendingTraits(*uid);
        }
        if (!taken.empty()) identifySegmentIfNeeded(*uid, taken);
    }
}

void AnalyticsIdentityCoordinator::identifySegmentIfNeeded(const std::string& userID,
                                                           const std::optional<AnalyticsTraits>& traits) {
    const auto decision =
        IdentifyDecisionMaker::decide(userID, traits, d_.segmentAnalytics->userId(), d_.segmentAnalytics->traits());
    const auto* identify = decision.asIdentify();
    if (!identify) return;
    std::optional<AnalyticsTraits> sent;
    if (identify->traits) sent = withoutAbsentValues(*identify->traits);
    d_.segmentAnalytics->identify(identify->userId, sent);
    VurizLogging::Logger::debug("Segment: identify " + identify->userId + ", traits: " + describe(identify->traits),
                                VurizLogging::LogCategory::VIZAnalytics);
}

void AnalyticsIdentityCoordinator::storePendingTraits(const AnalyticsTraits& traits, const std::string& userId) {
    if (pendingTraitsUid_ != userId) {
        pendingTraits_.clear();
        pendingTraitsUid_ = userId;
    }
    for (const auto& [key, value] : traits) pendingTraits_[key] = value;
}

AnalyticsTraits AnalyticsIdentityCoordinator::takePendingTraits(const std::string& userId) {
    AnalyticsTraits result;
    if (pendingTraitsUid_ == userId) result = std::move(pendingTraits_);
    pendingTraits_.clear();
    pendingTraitsUid_.reset();
    return result;
}

AnalyticsTraits AnalyticsIdentityCoordinator::pendingTraits() const {
    std::lock_guard lock(pendingTraitsLock_);
    return pendingTraits_;
}

std::optional<std::string> AnalyticsIdentityCoordinator::pendingTraitsUid() const {
    std::lock_guard lock(pendingTraitsLock_);
    return pendingTraitsUid_;
}

}  // namespace VurizAnalytics
