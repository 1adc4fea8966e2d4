// APIPaths: the API and embedded-web base URLs of the current environment and market, and the full
// URLs of endpoints, the fallback image, the web socket and the tutor's web pages.
//
// The environment, the market and whether the build is a debug build are read anew at every call
// (never cached). Each base can be replaced by an override callback, but only in debug builds and
// only by an https URL with a host and no credentials, query or fragment: any other override is
// ignored, so a stray setting can never send the app's requests (and credentials) elsewhere. Ids
// placed in a web-page path stay one path segment ("/", "?", "#" escaped; "." and ".." refused,
// as for endpoint values). Nothing here fetches a URL. A plain value; thread-safe when the
// callbacks are.
//
//   APIPaths paths([] { return std::nullopt; }, [] { return std::nullopt; });
//   paths.tutorLessonURL("42").get();   // "https://embed.vuriz.com/ai-tutor/lesson/42"
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Result.h"
#include "Foundation/URL.h"
#include "VurizEnvironment/BuildEnvironment.hpp"
#include "VurizEnvironment/Market.hpp"
#include "VurizNetworking/APIEndpoint.hpp"
#include "VurizNetworking/APIURLError.hpp"

namespace VurizNetworking {

class APIPaths {
public:
    // A base-URL override: returns the base to use, or none for the environment's.
    using Override = std::function<std::optional<std::string>()>;
    template <typename T>
    using Result = Foundation::Result<T, APIURLError>;

    // What the paths read about the running program, each asked at every call.
    struct BuildContext {
        std::function<VurizEnvironment::Environment()> environment;
        std::function<VurizEnvironment::Market()> market;
        std::function<bool()> isDebugBuild;

        // Returns the program's own: the current environment, the storefront resolver's market and
        // the build's debug flag.
        static BuildContext current();
    };

    // Keeps both overrides and the build context.
    APIPaths(Override backendOverride, Override tutorWebURLOverride, BuildContext context = BuildContext::current());

    // Returns the API base of a market and environment.
    static std::string apiBaseURL(VurizEnvironment::Market market, VurizEnvironment::Environment environment);
    // Returns the embedded-web base of a market and environment.
    static std::string webBaseURL(VurizEnvironment::Market market, VurizEnvironment::Environment environment);
    // Returns the API base of the program's current market and environment (no override).
    static std::string currentAPIBaseURL();
    // Returns whether `text` may replace a base: an https URL with a host, without user, query or fragment.
    static bool isAcceptableOverride(std::string_view text);

    // Returns the honoured backend override, else the API base.
    std::string apiBaseURL() const;
    // Returns the honoured web override, else the web base.
    std::string webBaseURL() const;
    // Returns the URL of `endpoint` at `version` on `apiBaseURL()`.
    [[nodiscard]] Result<std::string> url(const APIEndpoint& endpoint, APIVersion version) const;
    // Returns the fallback-image URL with the query items "type" = "ai-lesson-background" and "seed".
    std::string fallbackImageURL(std::string_view seed, APIVersion version) const;
    // Returns `apiBaseURL()`, "v2" and "ws" joined by "/", or `invalidURL` when that is not a URL.
    [[nodiscard]] Result<Foundation::URL> webSocketURL() const;

    // The tutor's web pages on `webBaseURL()`.
    [[nodiscard]] Result<std::string> tutorLessonURL(std::string_view id) const;
    // With "skipPreLessonScreen" = "true" or "false", always present.
    [[nodiscard]] Result<std::string> tutorLessonURLSkippingPreLessonScreen(std::string_view id,
                                                                            bool skipPreLessonScreen) const;
    // With "communityFavoriteId" when an id is given.
    [[nodiscard]] Result<std::string> tutorLessonURLWithCommunityFavorite(
        std::string_view id, const std::optional<std::string>& communityFavoriteId) const;
    // "ai-tutor/history", then the id when given.
    [[nodiscard]] Result<std::string> tutorHistoryURL(const std::optional<std::string>& id) const;
    // With "eolFlow" = "true" and then "hideUserStreak" = "true", each only when its flag is set.
    [[nodiscard]] Result<std::string> tutorSummaryURL(std::string_view id, bool eolFlow, bool hideUserStreak) const;
    // With "?eolFlow=true" appended when asked.
    [[nodiscard]] Result<std::string> tutorReviewURL(std::string_view id, bool eolFlow) const;
    [[nodiscard]] Result<std::string> jumpInLessonURL(std::string_view id) const;
    // With "?eolFlow=true" appended when asked.
    [[nodiscard]] Result<std::string> jumpInLessonGroupURL(std::string_view id, bool eolFlow) const;
    // Returns the web base and "wrapped" joined by "/".
    std::string wrappedURL() const;

private:
    // Returns the override's answer when the build and the text allow it.
    std::optional<std::string> honoured(const Override& override) const;

    Override backendOverride_;
    Override tutorWebURLOverride_;
    BuildContext context_;
};

}  // namespace VurizNetworking
