/*
 * Checks how a URL string is mapped to a market by its host: the domain itself or a subdomain of
 * it matches, in either letter case, and anything else gives no market.
 */
#include "VurizEnvironment/Market.hpp"

#include <gtest/gtest.h>

using namespace VurizEnvironment;

TEST(Market, FromURLStringMatchesDomainsAndSubdomains) {
    struct Case {
        const char* name;
        const char* url;
        std::optional<Market> expected;
    };
    // A suffix has to start at a dot: "api.vuriz.com" matches, while "notvuriz.com" ends in the
    // same letters and does not. The host must come from a parsed URL, so a name without a scheme,
    // a mail address or a domain in the path gives nothing.
    const Case cases[] = {
        {"chinaDomainItself", "https://vuriz.cn", Market::china},
        {"chinaApiHost", "https://api.vuriz.cn", Market::china},
        {"chinaDeepSubdomain", "https://a.b.c.staging.vuriz.cn/x", Market::china},
        {"chinaDevUpperCase", "https://API.DEV.VURIZ.CN", Market::china},
        {"globalProduction", "https://api.vuriz.com", Market::global},
        {"globalStaging", "https://web.staging.vuriz.com/path?q=1", Market::global},
        {"globalUpperCase", "HTTPS://Api.Vuriz.Com", Market::global},
        {"suffixWithoutDot", "https://notvuriz.com", std::nullopt},
        {"suffixWithoutDotChina", "https://xvuriz.cn", std::nullopt},
        {"otherHost", "https://example.org", std::nullopt},
        {"noScheme", "api.vuriz.com", std::nullopt},
        {"noHost", "mailto:someone@vuriz.com", std::nullopt},
        {"empty", "", std::nullopt},
        {"spaces", "https://api vuriz.com", std::nullopt},
        {"domainAsPath", "https://example.org/vuriz.com", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(marketFromURLString(c.url), c.expected);
    }
}
