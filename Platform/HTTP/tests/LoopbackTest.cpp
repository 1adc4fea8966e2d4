/*
 * Checks how the host of a URL decides where a transfer may go: whether it passes by the proxy,
 * whether it is refused, and which addresses it is given without a lookup. The tests are mostly
 * tables of input and expected answer, and the loops over URLs put each row into the failure
 * trace. Functions that take a URL parse it first, while those that take a host expect one already
 * parsed, so the two can judge the same spelling differently. The tests share no state and can run
 * in any order.
 */
#include "HTTP/Loopback.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The one loopback rule, on URLs as the transfer library parses them: the host a connection reaches
// decides, however it is spelt.
TEST(Loopback, JudgesTheHostOfTheParsedURL) {
    struct Case {
        const char* url;
        bool loopback;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8099/v1", true},
        {"http://127.0.0.2:8099/", true},
        {"http://127.255.255.254/", true},
        {"http://127.1/", true},            // the library reads it as 127.0.0.1
        {"http://0x7f000001/", true},       // and this
        {"http://2130706433/", true},       // and this
        {"http://0177.0.0.1/", true},       // and this (octal)
        {"http://%31%32%37.0.0.1/", true},  // and this
        {"http://localhost/", true},
        {"http://LocalHost:80/", true},
        {"http://localhost./", true},
        {"http://LOCALHOST.:8080/", true},
        {"http://[::1]:99/", true},
        {"http://[0:0:0:0:0:0:0:1]/", true},
        {"http://[::1%25lo]/", true},
        {"http://[::ffff:127.0.0.1]:8099/", true},
        {"http://[::FFFF:7f00:1]/", true},
        {"http://[::ffff:127.255.0.1]/", true},
        {"localhost:8099/x", true},  // no scheme: guessed, as a transfer guesses it
        {"https://127.0.0.1/", true},
        // Not this machine, or not certainly.
        {"http://127.0.0.1:1@127.0.0.2:8099/", true},  // the host is 127.0.0.2: loopback all the same
        {"http://127.0.0.1:1@10.0.0.2:8099/", false},
        {"http://127.0.0.1@example.com/", false},
        {"http://127.0.0.1\\@example.com/", false},
        {"http://0.0.0.0/", false},
        {"http://0/", false},
        {"http://[::]/", false},
        {"http://128.0.0.1/", false},
        {"http://126.255.255.255/", false},
        {"http://[::2]/", false},
        {"http://[::ffff:128.0.0.1]/", false},
        {"http://[::127.0.0.1]/", false},  // IPv4-compatible, not mapped
        {"http://[64:ff9b::127.0.0.1]/", false},
        {"http://localhost.example.com/", false},
        {"http://localhost..//", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://localhostx/", false},
        {"http://sub.localhost/", false},
        {"http://events.vuriz.app/", false},
        {"", false},
        {"http://", false},
        {"http://a b/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(HTTP::isLoopbackURL(c.url), c.loopback);
        // The proxy exemption must follow the loopback answer exactly: a pointer for a loopback
        // URL, null for the rest. The value "*" is the usual no-proxy wildcard, which exempts
        // every host.
        EXPECT_EQ(HTTP::noProxyFor(c.url) != nullptr, c.loopback);
        if (c.loopback) EXPECT_EQ(std::string(HTTP::noProxyFor(c.url)), "*");
    }
}

TEST(Loopback, UserInfoIsReportedWhereverItHides) {
    struct Case {
        const char* url;
        bool userInfo;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8099/", false},    {"http://127.0.0.1:1@127.0.0.2:8099/", true},
        {"http://user@127.0.0.1/", true},     {"http://:secret@127.0.0.1/", true},
        {"http://127.0.0.1/a@b", false},      {"http://127.0.0.1\\@example.com/", true},
        {"http://user;opt@127.0.0.1/", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto destination = HTTP::urlDestination(c.url);
        // The result is dereferenced next, so a URL that does not parse has to end the test here.
        ASSERT_TRUE(destination);
        EXPECT_EQ(destination->hasUserInfo, c.userInfo);
    }
}

TEST(Loopback, HostsAsAParsedURLGivesThem) {
    for (const char* host : {"127.0.0.1", "127.9.8.7", "localhost", "LocalHost", "localhost.", "::1", "[::1]",
                             "[::ffff:127.0.0.1]", "::ffff:127.1.2.3"}) {
        EXPECT_TRUE(HTTP::isLoopbackHost(host)) << host;
    }
    for (const char* host :
         {"", ".", "127.0.0.1.example.com", "localhost.example.com", "localhostx", "[::1", "::1]", "[[::1]]", "0.0.0.0",
          "::", "[::]", "events.vuriz.app", "127.1", "localhost..", "[127.0.0.1]", "[localhost]"}) {
        EXPECT_FALSE(HTTP::isLoopbackHost(host)) << host;
    }
}

// Where a transfer may go: https anywhere but an address that names no host, plain http only to this
// machine; a redirect to plain http only from plain http.
TEST(Loopback, RefusesPlainHTTPElsewhereAndAddressesThatNameNoHost) {
    using HTTP::TransferRefusal;
    struct Case {
        const char* url;
        std::optional<TransferRefusal> refusal;
    };
    const Case cases[] = {
        {"https://events.vuriz.app/v1", std::nullopt},
        {"https://127.0.0.2:8099/", std::nullopt},
        {"http://127.0.0.2:8099/", std::nullopt},
        {"http://localhost./", std::nullopt},
        {"http://[::ffff:127.0.0.1]/", std::nullopt},
        {"http://127.0.0.1:1@127.0.0.2:8099/", std::nullopt},  // this machine all the same
        {"http://events.vuriz.app/v1", TransferRefusal::plainHTTPElsewhere},
        {"http://127.0.0.1:1@10.0.0.2:8099/", TransferRefusal::plainHTTPElsewhere},
        {"http://sub.localhost/", TransferRefusal::plainHTTPElsewhere},
        {"http://0.0.0.0:8099/", TransferRefusal::noHost},
        {"https://0.0.0.0/", TransferRefusal::noHost},
        {"https://0/", TransferRefusal::noHost},
        {"https://0.1.2.3/", TransferRefusal::noHost},
        {"https://[::]/", TransferRefusal::noHost},
        {"https://[::ffff:0.0.0.0]/", TransferRefusal::noHost},
        {"ftp://127.0.0.1/", TransferRefusal::notHTTP},
        {"file:///etc/hostname", TransferRefusal::unparsable},
        {"", TransferRefusal::unparsable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(HTTP::transferRefusal(c.url), c.refusal);
    }
    EXPECT_EQ(HTTP::redirectRefusal("http://127.0.0.1/", "http://127.0.0.2/x"), std::nullopt);
    EXPECT_EQ(HTTP::redirectRefusal("http://127.0.0.1/", "https://events.vuriz.app/"), std::nullopt);
    EXPECT_EQ(HTTP::redirectRefusal("https://events.vuriz.app/", "https://127.0.0.1/"), std::nullopt);
    // The target alone would be allowed, being plain http to this machine; it is the https start
    // that forbids it. The two checks after this one start from plain http, so the refusal comes
    // from the target itself.
    EXPECT_EQ(HTTP::redirectRefusal("https://127.0.0.1/", "http://127.0.0.1/"), TransferRefusal::plainHTTPAfterHTTPS);
    EXPECT_EQ(HTTP::redirectRefusal("http://127.0.0.1/", "http://192.0.2.1/"), TransferRefusal::plainHTTPElsewhere);
    EXPECT_EQ(HTTP::redirectRefusal("http://127.0.0.1/", "https://0.0.0.0/"), TransferRefusal::noHost);
}

TEST(Loopback, UnspecifiedHostsAsAParsedURLGivesThem) {
    for (const char* host : {"0.0.0.0", "0.255.255.255", "::", "[::]", "[::ffff:0.0.0.0]", "::ffff:0.1.2.3"}) {
        EXPECT_TRUE(HTTP::isUnspecifiedHost(host)) << host;
    }
    for (const char* host : {"127.0.0.1", "1.0.0.0", "::1", "[::1]", "[::ffff:1.0.0.0]", "localhost", "", "[]", "0"}) {
        EXPECT_FALSE(HTTP::isUnspecifiedHost(host)) << host;
    }
}

// A "localhost" host, however spelt, gets its loopback addresses from the transfer, not the DNS.
TEST(Loopback, LocalhostIsResolvedWithoutTheDNS) {
    struct Case {
        const char* url;
        std::optional<std::string> entry;
    };
    const Case cases[] = {
        {"http://localhost.:8099/v1", "localhost.:8099:127.0.0.1,[::1]"},
        {"http://LocalHost/", "LocalHost:80:127.0.0.1,[::1]"},
        {"https://localhost./", "localhost.:443:127.0.0.1,[::1]"},
        {"http://127.0.0.1:1@localhost.:8099/", "localhost.:8099:127.0.0.1,[::1]"},
        {"http://127.0.0.1:8099/", std::nullopt},
        {"http://localhost.example/", std::nullopt},
        {"http://sub.localhost/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(HTTP::localhostResolveEntry(c.url), c.entry);
    }
}

}  // namespace
