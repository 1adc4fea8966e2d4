/*
 * Mirrors the analytics identity state into the crash reporter. Each state sets or clears the user
 * and then sets or removes both locale tags, so nothing from an earlier state remains in those
 * fields.
 */
#include "VurizAnalytics/SentryIdentityService.hpp"

#include <array>
#include <cmath>
#include <ctime>

namespace VurizAnalytics {

std::string SentryIdentityService::iso8601(Foundation::Date date) {
    // Rounds down to whole seconds, before 1970 too: -0.5 becomes -1, which prints as
    // 1969-12-31T23:59:59Z.
    const double seconds = std::floor(date.timeIntervalSince1970());
    // Written as a negated comparison so that NaN is rejected as well as huge values, before the
    // cast to time_t.
    if (!(std::fabs(seconds) < 1e15)) return {};
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    std::array<char, 64> text{};
    if (gmtime_r(&time, &parts) == nullptr ||
        std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts) == 0) {
        return {};
    }
    return text.data();
}

void SentryIdentityService::updateErrorIdentity(const AnalyticsErrorIdentityState& state) {
    if (const auto* authenticated = state.asAuthenticated()) {
        CrashReporterUser user{authenticated->user.userID, {{"anonymousId", authenticated->anonymousId}}};
        if (authenticated->user.joinDate) {
            // A join date that cannot be formatted leaves the key out rather than sending empty
            // text.
            if (auto created = iso8601(*authenticated->user.joinDate); !created.empty()) {
                user.data.emplace("accountCreatedAt", std::move(created));
            }
        }
        crashReporter_->setUser(user);
        configureScope(authenticated->user.languagePair);
    } else if (const auto* anonymous = state.asAnonymous()) {
        crashReporter_->setUser(CrashReporterUser{std::nullopt, {{"anonymousId", anonymous->id}}});
        configureScope(std::nullopt);
    } else {
        crashReporter_->setUser(std::nullopt);
        configureScope(std::nullopt);
    }
}

void SentryIdentityService::configureScope(const std::optional<SharedModels::LanguagePairModel>& languagePair) {
    if (languagePair) {
        crashReporter_->setTag("nativeLocaleId", languagePair->nativeLocale);
        crashReporter_->setTag("learningLocaleId", languagePair->learningLocale);
    } else {
        // Both tags are removed, not left alone, because a previous user's locales would otherwise
        // stay on later reports.
        crashReporter_->removeTag("nativeLocaleId");
        crashReporter_->removeTag("learningLocaleId");
    }
}

}  // namespace VurizAnalytics
