/*
 * Checks what remains of links, opened URLs and attribution data once they are prepared for a log.
 * The link tests follow two stages: sensitive query items are removed, and then a link whose
 * component is a login one is cut right after it. The later tests cover the same rules applied to
 * URL parts and to dictionary values, and then the lists of types, keys and debug routes on which
 * those rules rest.
 */
#include "AppLinkPaths/LinkRedaction.h"

#include "AppLinkPaths/DebugURLRoute.h"

#include <gtest/gtest.h>

#include <thread>

namespace AppLinkPaths::DeepLinkPath {
namespace {

using Foundation::AnyValue;

TEST(LinkRedaction, RemovesSensitiveQueryItems) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Keys are compared after decoding but with exact letter case, so "deep%5Flink%5Fsub1" is
    // removed while "DEEP_LINK_SUB1" stays. "%zz" can't be decoded and is kept as written. Stray
    // "&" and a trailing "?" disappear even when no item is removed.
    const Case cases[] = {
        {"vuriz://course?deep_link_sub1=abc&id=2", "vuriz://course?id=2"},
        {"vuriz://course?deep%5Flink%5Fsub1=x", "vuriz://course"},
        {"vuriz://course?a=1&&b=2&", "vuriz://course?a=1&b=2"},
        {"vuriz://course?", "vuriz://course"},
        {"vuriz://course", "vuriz://course"},
        {"vuriz://course?deep_link_sub1&id=2", "vuriz://course?id=2"},
        {"vuriz://course?%zz=1&deep_link_sub2=y", "vuriz://course?%zz=1&deep_link_sub2=y"},
        {"vuriz://course?DEEP_LINK_SUB1=y", "vuriz://course?DEEP_LINK_SUB1=y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(removingSensitiveQueryItems(c.text), c.expected);
        // "course" is not a sensitive component, so the second stage must leave the first stage's
        // result unchanged.
        EXPECT_EQ(loggableLink(c.text), c.expected);
    }
}

TEST(LinkRedaction, CutsSecretBearingLinks) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The cut keeps the original letter case and slashes, and drops path and query alike. The last
    // two rows are controls: "course" is an ordinary type and "debug" is a route without login, so
    // both links stay whole.
    const Case cases[] = {
        {"vuriz://login?code=123", "vuriz://login"},
        {"vuriz://b2b-access/org?token=x", "vuriz://b2b-access"},
        {"vuriz://EMAIL-LOGIN/x?y=1", "vuriz://EMAIL-LOGIN"},
        {"vuriz://code-login/abc", "vuriz://code-login"},
        {"vuriz://LOGIN?code=1", "vuriz://LOGIN"},
        {"vuriz://Login/abc?code=1", "vuriz://Login"},
        {"vuriz://B2B-Access?token=x", "vuriz://B2B-Access"},
        {"/login?code=1", "/login"},
        {"login/abc", "login"},
        {"vuriz:///b2b-access?t=1", "vuriz:///b2b-access"},
        {"vuriz://course/next-lesson?id=1", "vuriz://course/next-lesson?id=1"},
        {"vuriz://debug?x=1", "vuriz://debug?x=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(loggableLink(c.text), c.expected);
    }
}

TEST(LinkRedaction, DescribesOpenedURLs) {
    struct Case {
        const char* url;
        AnyValue::Dictionary expected;
    };
    // In the "host" row the host is harmless, but the path starts with "email-login", so the path
    // is dropped. The query of the first row does not appear in the result, and "vuriz:streak" has
    // no host and so gives an empty dictionary.
    const Case cases[] = {
        {"vuriz://course/next-lesson?id=1", {{"authority", "course"}, {"path", "/next-lesson"}}},
        {"vuriz://streak", {{"authority", "streak"}}},
        {"vuriz://login/abc", {{"authority", "login"}}},
        {"vuriz://LOGIN/abc", {{"authority", "LOGIN"}}},
        {"vuriz://host/email-login/abc", {{"authority", "host"}}},
        {"vuriz:streak", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto url = Foundation::URL::fromString(c.url);
        // Asserts and does not merely expect, because the next line dereferences the value.
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(logParameters(*url), c.expected);
    }
}

TEST(LinkRedaction, RedactsAttributionData) {
    // The first value is a number, to show that the key alone triggers the marker. "deeplink_path"
    // has no scheme, yet its text is still cut as a login link.
    const AnyValue::Dictionary data{
        {"deep_link_sub1", 42},
        {"link", "vuriz://course?deep_link_sub1=z&id=3"},
        {"count", 5},
        {"deeplink_path", "login?code=123"},
    };
    const AnyValue::Dictionary expected{
        {"deep_link_sub1", "<redacted>"},
        {"link", "vuriz://course?id=3"},
        {"count", 5},
        {"deeplink_path", "login"},
    };
    EXPECT_EQ(redactingAttributionData(data), expected);

    // A similar key that is not on the list must pass through unchanged.
    const AnyValue::Dictionary without{{"deep_link_sub2", "x"}};
    EXPECT_EQ(redactingAttributionData(without), without);
}

TEST(LinkRedaction, SensitiveTypesAndRoutes) {
    for (const auto& entry : Foundation::allRawValueEntries<LinkType>()) {
        SCOPED_TRACE(std::string(entry.rawValue));
        // Runs over every table entry, so a new type is expected to be not sensitive until this
        // line says otherwise.
        EXPECT_EQ(isSensitive(entry.value), entry.value == LinkType::login || entry.value == LinkType::b2bAccess);
    }
    EXPECT_EQ(sensitiveQueryKeys(), std::vector<std::string>{"deep_link_sub1"});
    // The list was already built by the check above, so this exercises reading it from two threads
    // at once.
    std::thread other([] { EXPECT_EQ(sensitiveQueryKeys().size(), 1u); });
    EXPECT_EQ(sensitiveQueryKeys().size(), 1u);
    // Needed before the end of the scope, since destroying a thread that was not joined ends the
    // program.
    other.join();
}

TEST(DebugURLRoute, RoutesAndLoginTest) {
    struct Case {
        const char* raw;
        DebugURLRoute route;
        bool nonLogin;
    };
    const Case cases[] = {
        {"preview", DebugURLRoute::preview, true},
        {"debug", DebugURLRoute::debug, true},
        {"set-split-overrides", DebugURLRoute::setSplitOverrides, true},
        {"email-login", DebugURLRoute::emailLogin, false},
        {"code-login", DebugURLRoute::codeLogin, false},
        {"expanded-path-effect", DebugURLRoute::expandedPathEffect, true},
    };
    // Asserted first because the loop uses one index for both the table and the cases.
    ASSERT_EQ(Foundation::allRawValueEntries<DebugURLRoute>().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.raw);
        // Compares by position, so the order of the route table is fixed as well as its content.
        EXPECT_EQ(Foundation::allRawValueEntries<DebugURLRoute>()[i].value, c.route);
        EXPECT_EQ(Foundation::fromRawValue<DebugURLRoute>(c.raw), c.route);
        EXPECT_EQ(Foundation::rawValue(c.route), c.raw);
        EXPECT_EQ(isNonLoginRoute(c.route), c.nonLogin);
    }
    // The lookup is exact about case, which is why isSensitiveComponent lowers its input before
    // asking.
    EXPECT_EQ(Foundation::fromRawValue<DebugURLRoute>("Debug"), std::nullopt);
}

}  // namespace
}  // namespace AppLinkPaths::DeepLinkPath
