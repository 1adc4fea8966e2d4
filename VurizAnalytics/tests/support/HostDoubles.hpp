// Recording doubles of the host's trackers and of the pipeline client, all writing one shared
// journal so tests can check the order of calls across services.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VurizAnalytics/AnalyticsIdentityCoordinator.hpp"
#include "VurizAnalytics/MockSegmentAnalytics.hpp"
#include "VurizAnalytics/SentryIdentityService.hpp"

namespace VurizAnalytics::testing {

using Journal = std::shared_ptr<std::vector<std::string>>;

// Copies of the returned pointer share one list, which is what puts the entries of different
// doubles in a single order.
inline Journal makeJournal() { return std::make_shared<std::vector<std::string>>(); }

// The mock pipeline client that also notes each call and takes a new anonymous id on reset.
class JournalSegment final : public SegmentAnalyticsTracking {
public:
    // Starts with a fixed anonymous id, so tests can name the expected value.
    explicit JournalSegment(Journal journal) : journal_(std::move(journal)) { mock.anonymousIdValue = "anon-1"; }
    // Public so that tests can preset values and read the recorded calls. A call made directly on
    // it leaves no journal entry.
    MockSegmentAnalytics mock;

    std::string anonymousId() const override { return mock.anonymousId(); }
    std::optional<std::string> userId() const override { return mock.userId(); }
    OptionalAnalyticsParameters traits() const override { return mock.traits(); }
    void identify(const std::string& userId, const OptionalAnalyticsParameters& traits) override {
        // The journal gets only the user id; the traits are to be found in the mock.
        journal_->push_back("segment.identify " + userId);
        mock.identify(userId, traits);
    }
    void alias(const std::string& newId) override {
        journal_->push_back("segment.alias " + newId);
        mock.alias(newId);
    }
    void reset() override {
        journal_->push_back("segment.reset");
        mock.reset();
        // Set after the mock's own reset, so that the count it reads is the one after that call. A
        // count of 1 gives "anon-2", which differs from the starting "anon-1".
        mock.anonymousIdValue = "anon-" + std::to_string(mock.resetCount() + 1);
    }
    void track(const std::string& name, const OptionalAnalyticsParameters& properties,
               const OptionalAnalyticsParameters& options) override {
        journal_->push_back("segment.track " + name);
        mock.track(name, properties, options);
    }
    void screen(const std::string& name, const OptionalAnalyticsParameters& properties) override {
        journal_->push_back("segment.screen " + name);
        mock.screen(name, properties);
    }
    void continueUserActivity(const std::shared_ptr<Foundation::NSUserActivity>& activity) override {
        // Passed on without a journal entry, unlike the other calls that record something, so a
        // test has to look for it in the mock.
        mock.continueUserActivity(activity);
    }
    void failedToRegisterForRemoteNotifications(const std::shared_ptr<const Foundation::Error>& error) override {
        journal_->push_back("segment.registrationFailure");
        mock.failedToRegisterForRemoteNotifications(error);
    }

private:
    Journal journal_;
};

// Notes each survey call as one line. The language pair given to identify is dropped, so the
// journal cannot show whether one was passed.
class JournalSurvey final : public SurveyAnalyticsTracking {
public:
    explicit JournalSurvey(Journal journal) : journal_(std::move(journal)) {}
    // One element per trackEvent call, in call order, with none where the call had no properties.
    // The journal line itself carries only the event name.
    std::vector<OptionalAnalyticsParameters> eventProperties;
    void activate() override { journal_->push_back("survey.activate"); }
    void screenShown(const std::string& name) override { journal_->push_back("survey.screenShown " + name); }
    void screenLeft(const std::string& name) override { journal_->push_back("survey.screenLeft " + name); }
    void trackEvent(const std::string& name, const OptionalAnalyticsParameters& properties) override {
        journal_->push_back("survey.trackEvent " + name);
        eventProperties.push_back(properties);
    }
    void identify(const std::string& userId, const std::optional<SharedModels::LanguagePairModel>&) override {
        journal_->push_back("survey.identify " + userId);
    }
    void reset() override { journal_->push_back("survey.reset"); }

private:
    Journal journal_;
};

// Notes the messaging calls by name and user id. Email, join date, push payload and errors are
// ignored, so tests that need them must extend this double.
class JournalCustomerIO final : public CustomerIOAnalyticsTracking {
public:
    explicit JournalCustomerIO(Journal journal) : journal_(std::move(journal)) {}
    // Grows by one with each trackScreen call, so its elements line up with the trackScreen lines
    // of the journal.
    std::vector<OptionalAnalyticsParameters> screenProperties;
    void trackScreen(const std::string& name, const OptionalAnalyticsParameters& properties) override {
        journal_->push_back("customerIO.trackScreen " + name);
        screenProperties.push_back(properties);
    }
    void trackReceivedPushNotification(const Foundation::AnyValue::Dictionary&, const std::optional<std::string>&,
                                       const std::optional<std::string>& userId) override {
        // A push without a user is written as "customerIO.push nil", which keeps the entry visible
        // instead of ending in a blank.
        journal_->push_back("customerIO.push " + userId.value_or("nil"));
    }
    void trackRemoteNotificationRegistrationFailure(const std::shared_ptr<const Foundation::Error>&) override {
        journal_->push_back("customerIO.registrationFailure");
    }
    void identify(const std::string& userId, const std::optional<std::string>&,
                  const std::optional<Foundation::Date>&) override {
        journal_->push_back("customerIO.identify " + userId);
    }
    void clearIdentify() override { journal_->push_back("customerIO.clearIdentify"); }

private:
    Journal journal_;
};

// Notes contact profile calls and keeps no profile of its own, so the journal is the only trace of
// what was set.
class JournalContactProfile final : public AnalyticsContactProfileTracking {
public:
    explicit JournalContactProfile(Journal journal) : journal_(std::move(journal)) {}
    void startAnonymousProfile() override { journal_->push_back("contact.startAnonymousProfile"); }
    void identify(const std::string& userId) override { journal_->push_back("contact.identify " + userId); }
    // Both texts go into the line in the order given, parted by a blank: "a" and "b" give
    // "contact.update a b".
    void updateProfile(const std::string& a, const std::string& b) override {
        journal_->push_back("contact.update " + a + " " + b);
    }
    void clearProfile() override { journal_->push_back("contact.clearProfile"); }

private:
    Journal journal_;
};

// Turns each identity state into a journal line with its anonymous id and also keeps the state
// itself.
class JournalErrorIdentity final : public AnalyticsErrorIdentityTracking {
public:
    explicit JournalErrorIdentity(Journal journal) : journal_(std::move(journal)) {}
    // Holds the full states for checks the journal cannot answer, since its line for an
    // authenticated state names the anonymous id but not the user.
    std::vector<AnalyticsErrorIdentityState> states;
    void updateErrorIdentity(const AnalyticsErrorIdentityState& state) override {
        // Each accessor is tested before it is read, so a line is written only for the kind of
        // state that was passed.
        if (state.asAuthenticated()) journal_->push_back("error.authenticated " + state.asAuthenticated()->anonymousId);
        if (state.asAnonymous()) journal_->push_back("error.anonymous " + state.asAnonymous()->id);
        if (state.isCleared()) journal_->push_back("error.cleared");
        states.push_back(state);
    }

private:
    Journal journal_;
};

// Answers with whatever userId holds at the moment of the call, so a test can sign a user in or
// out after the object has been handed over. It starts with no user.
class FixedUserId final : public VurizFoundation::AnalyticsUserIDProviding {
public:
    std::optional<std::string> userId;
    std::optional<std::string> currentUserId() const override { return userId; }
};

// A crash reporter that keeps the current user and tags.
class RecordingCrashReporterIdentity final : public CrashReporterIdentityClient {
public:
    // None both before the first call and after the user has been cleared; the two cannot be told
    // apart here.
    std::optional<CrashReporterUser> user;
    std::map<std::string, std::string> tags;
    // Replaces the user whole, so data of an earlier user never mixes with that of the next.
    void setUser(const std::optional<CrashReporterUser>& newUser) override { user = newUser; }
    void setTag(const std::string& key, const std::string& value) override { tags[key] = value; }
    // Removing a tag that was never set does nothing.
    void removeTag(const std::string& key) override { tags.erase(key); }
};

}  // namespace VurizAnalytics::testing
