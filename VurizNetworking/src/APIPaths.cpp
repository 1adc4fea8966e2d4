/*
 * Builds API, web page and web socket URLs, as plain text or as a Result that can fail. The URL
 * methods first settle a base: a debug-only override if one is present and acceptable, otherwise
 * the address chosen by market and environment. API endpoints then go to APIURLBuilder, while
 * pages with ids are assembled by webPage from fixed pieces and encoded ids, with query items or a
 * suffix added last. Market, environment and build type come in as functions, so they are asked
 * again when a URL is built.
 */
#include "VurizNetworking/APIPaths.hpp"

#include <cctype>
#include <vector>

#include "Foundation/URLComponents.h"
#include "VurizEnvironment/EnvVal.hpp"
#include "VurizEnvironment/StorefrontResolver.hpp"
#include "VurizNetworking/APIURLBuilder.hpp"

namespace VurizNetworking {
namespace {

using VurizEnvironment::Environment;
using VurizEnvironment::Market;
namespace EnvVal = VurizEnvironment::EnvVal;

// One piece after the web base: fixed text, or an id that must stay one segment.
struct WebPiece {
    // Not owned, so the text must outlive the webPage call; literals and the caller's id do.
    std::string_view text;
    bool isId = false;
};

// Returns the items as query text ("a=b&c=d"), encoded as URL components encode query items.
std::string queryText(const std::vector<Foundation::URLQueryItem>& items) {
    Foundation::URLComponents components;
    components.setQueryItems(items);
    return components.percentEncodedQuery().value_or("");
}

// Puts one slash in front of each piece, so base needs no trailing slash: base B with "ai-tutor",
// "lesson" and id "42" gives "B/ai-tutor/lesson/42". Fixed text is added as it is and must already
// be valid in a path.
APIPaths::Result<std::string> webPage(const std::string& base, std::initializer_list<WebPiece> pieces,
                                      const std::vector<Foundation::URLQueryItem>& items = {}) {
    using R = APIPaths::Result<std::string>;
    std::string url = base;
    for (const auto& piece : pieces) {
        url += '/';
        if (!piece.isId) {
            url += piece.text;
            continue;
        }
        auto segment = encodedPathSegment(piece.text);
        // One id that cannot be encoded fails the whole page, and the partly built text is
        // discarded.
        if (const auto* error = segment.asFailure()) return R::failure(*error);
        url += *segment.asSuccess();
    }
    if (!items.empty()) {
        const std::string query = queryText(items);
        if (!query.empty()) url += "?" + query;
    }
    return R::success(std::move(url));
}

// Appends the suffix as plain text and passes failures through. The callers' suffix starts with
// "?", so the result must not have a query yet.
APIPaths::Result<std::string> withSuffix(APIPaths::Result<std::string> result, bool append, std::string_view suffix) {
    if (!append || result.isFailure()) return result;
    return APIPaths::Result<std::string>::success(*result.asSuccess() + std::string(suffix));
}

}  // namespace

APIPaths::BuildContext APIPaths::BuildContext::current() {
    return {
        [] { return VurizEnvironment::currentEnvironment(); },
        [] { return VurizEnvironment::StorefrontResolver::currentMarket(); },
        [] { return VurizEnvironment::isDebugBuild(); },
    };
}

APIPaths::APIPaths(Override backendOverride, Override tutorWebURLOverride, BuildContext context)
    : backendOverride_(std::move(backendOverride)),
      tutorWebURLOverride_(std::move(tutorWebURLOverride)),
      context_(std::move(context)) {}

// Production is handled after the switch, so an environment value outside the listed cases would
// also get the production address.
std::string APIPaths::apiBaseURL(Market market, Environment environment) {
    const bool china = market == Market::china;
    switch (environment) {
        case Environment::dev:
            return std::string(china ? EnvVal::apiBaseURLDevChina : EnvVal::apiBaseURLDev);
        case Environment::staging:
            return std::string(china ? EnvVal::apiBaseURLStagingChina : EnvVal::apiBaseURLStaging);
        case Environment::production:
            break;
    }
    return std::string(china ? EnvVal::apiBaseURLProductionChina : EnvVal::apiBaseURLProduction);
}

std::string APIPaths::webBaseURL(Market market, Environment environment) {
    const bool china = market == Market::china;
    switch (environment) {
        case Environment::dev:
            return std::string(china ? EnvVal::embeddedBaseURLDevChina : EnvVal::embeddedBaseURLDev);
        case Environment::staging:
            return std::string(china ? EnvVal::embeddedBaseURLStagingChina : EnvVal::embeddedBaseURLStaging);
        case Environment::production:
            break;
    }
    return std::string(china ? EnvVal::embeddedBaseURLProductionChina : EnvVal::embeddedBaseURLProduction);
}

// Uses no instance and so no override; in a debug build it can differ from what apiBaseURL()
// returns.
std::string APIPaths::currentAPIBaseURL() {
    const auto context = BuildContext::current();
    return apiBaseURL(context.market(), context.environment());
}

bool APIPaths::isAcceptableOverride(std::string_view text) {
    const auto url = Foundation::URL::fromString(text);
    if (!url) return false;
    auto scheme = url->scheme();
    if (!scheme) return false;
    // Schemes are case-insensitive, so "HTTPS" is lowered before the comparison. The unsigned cast
    // is needed because std::tolower is undefined for negative values other than EOF.
    for (char& c : *scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (*scheme != "https") return false;
    const auto host = url->host();
    // Paths are later appended to this text, so a query or fragment would swallow them: after
    // "?x=1", the text "/v2/ws" would belong to the query. A port or path is not tested and may be
    // present.
    return host && !host->empty() && !url->parts().user && !url->query() && !url->fragment();
}

std::optional<std::string> APIPaths::honoured(const Override& override) const {
    // The build check comes before override() is called, and a context without isDebugBuild counts
    // as a release build. Returning nullopt makes the callers fall back to the market's address.
    if (!override || !context_.isDebugBuild || !context_.isDebugBuild()) return std::nullopt;
    auto text = override();
    if (!text || !isAcceptableOverride(*text)) return std::nullopt;
    return text;
}

std::string APIPaths::apiBaseURL() const {
    if (auto text = honoured(backendOverride_)) return std::move(*text);
    // market and environment are called without a test, so a custom context has to supply both.
    return apiBaseURL(context_.market(), context_.environment());
}

std::string APIPaths::webBaseURL() const {
    if (auto text = honoured(tutorWebURLOverride_)) return std::move(*text);
    return webBaseURL(context_.market(), context_.environment());
}

APIPaths::Result<std::string> APIPaths::url(const APIEndpoint& endpoint, APIVersion version) const {
    return APIURLBuilder{apiBaseURL()}.url(endpoint, version);
}

std::string APIPaths::fallbackImageURL(std::string_view seed, APIVersion version) const {
    // The fallback-image endpoint carries no values, so building its URL cannot fail.
    std::string url = APIURLBuilder{apiBaseURL()}.url(APIEndpoint::fallbackImage(), version).get();
    const std::string query =
        queryText({{"type", std::string(Foundation::rawValue(FallbackImageType::aiLessonBackground))},
                   {"seed", std::string(seed)}});
    if (!query.empty()) url += "?" + query;
    return url;
}

APIPaths::Result<Foundation::URL> APIPaths::webSocketURL() const {
    const std::string text = apiBaseURL() + "/v2/ws";
    if (auto url = Foundation::URL::fromString(text)) return Result<Foundation::URL>::success(std::move(*url));
    return Result<Foundation::URL>::failure(APIURLError::invalidURL(text));
}

APIPaths::Result<std::string> APIPaths::tutorLessonURL(std::string_view id) const {
    return webPage(webBaseURL(), {{"ai-tutor"}, {"lesson"}, {id, true}});
}

APIPaths::Result<std::string> APIPaths::tutorLessonURLSkippingPreLessonScreen(std::string_view id,
                                                                              bool skipPreLessonScreen) const {
    // The flag is sent in both states, so false appears as "skipPreLessonScreen=false" instead of
    // being left out as in tutorSummaryURL.
    return webPage(webBaseURL(), {{"ai-tutor"}, {"lesson"}, {id, true}},
                   {{"skipPreLessonScreen", skipPreLessonScreen ? "true" : "false"}});
}

APIPaths::Result<std::string> APIPaths::tutorLessonURLWithCommunityFavorite(
    std::string_view id, const std::optional<std::string>& communityFavoriteId) const {
    std::vector<Foundation::URLQueryItem> items;
    // A present but empty id still adds the item; nullopt leaves the query out.
    if (communityFavoriteId) items.push_back({"communityFavoriteId", *communityFavoriteId});
    return webPage(webBaseURL(), {{"ai-tutor"}, {"lesson"}, {id, true}}, items);
}

APIPaths::Result<std::string> APIPaths::tutorHistoryURL(const std::optional<std::string>& id) const {
    if (!id) return webPage(webBaseURL(), {{"ai-tutor"}, {"history"}});
    return webPage(webBaseURL(), {{"ai-tutor"}, {"history"}, {*id, true}});
}

APIPaths::Result<std::string> APIPaths::tutorSummaryURL(std::string_view id, bool eolFlow, bool hideUserStreak) const {
    std::vector<Foundation::URLQueryItem> items;
    // Flags are sent just when true: both give "?eolFlow=true&hideUserStreak=true", and neither
    // leaves out the "?" as well.
    if (eolFlow) items.push_back({"eolFlow", "true"});
    if (hideUserStreak) items.push_back({"hideUserStreak", "true"});
    return webPage(webBaseURL(), {{"ai-tutor"}, {"summary"}, {id, true}}, items);
}

APIPaths::Result<std::string> APIPaths::tutorReviewURL(std::string_view id, bool eolFlow) const {
    return withSuffix(webPage(webBaseURL(), {{"ai-tutor"}, {"review"}, {id, true}}), eolFlow, "?eolFlow=true");
}

APIPaths::Result<std::string> APIPaths::jumpInLessonURL(std::string_view id) const {
    return webPage(webBaseURL(), {{"jump-in"}, {"lesson"}, {id, true}});
}

APIPaths::Result<std::string> APIPaths::jumpInLessonGroupURL(std::string_view id, bool eolFlow) const {
    return withSuffix(webPage(webBaseURL(), {{"jump-in"}, {"lesson-group"}, {id, true}}), eolFlow, "?eolFlow=true");
}

// No id has to be encoded here, so plain text is returned instead of a Result.
std::string APIPaths::wrappedURL() const { return webBaseURL() + "/wrapped"; }

}  // namespace VurizNetworking
