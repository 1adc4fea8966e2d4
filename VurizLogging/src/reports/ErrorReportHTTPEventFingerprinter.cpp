/*
 * Decides how an HTTP client error is reported: left alone, dropped, or grouped under a
 * fingerprint. The resolver reads the status out of the exception text, sorts the URL's host into
 * a category, replaces identifiers in the path, and then runs a series of drop rules before
 * choosing a fingerprint. Host, method and header names are case-folded before they are compared.
 */
#include "VurizLogging/ErrorReportHTTPEventFingerprinter.hpp"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <memory>

#include "Foundation/URL.h"
#include "Foundation/Unicode.h"
#include "VurizEnvironment/Market.hpp"

namespace VurizLogging {
namespace {

using Fingerprinter = ErrorReportHTTPEventFingerprinter;

// Handles ASCII letters only, whatever the locale; other bytes pass through, so UTF-8 text stays
// intact.
std::string lowercased(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

std::string uppercased(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

// Parses an optional sign followed by ASCII digits only, in range.
std::optional<std::int64_t> decimalInteger(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // from_chars accepts a leading minus but not a plus, so "+5" must lose its sign to parse as 5.
    // An empty text has already returned, which front() relies on.
    if (text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The status code after "status code: ": the run of numeric characters there, which must be ASCII
// digits in range.
std::optional<std::int64_t> statusCode(std::string_view value) {
    constexpr std::string_view marker = "status code: ";
    const auto found = value.find(marker);
    if (found == std::string_view::npos) return std::nullopt;
    const std::string_view rest = value.substr(found + marker.size());
    std::string run;
    // "status code: 404)" stops at the bracket and gives 404. A non-ASCII numeral joins the run
    // and then fails the check below, so the value is rejected instead of being cut short to a
    // wrong code.
    for (const std::string_view character : Foundation::Unicode::graphemes(rest)) {
        const auto scalars = Foundation::Unicode::scalars(character);
        if (scalars.empty() || !Foundation::Unicode::isNumber(Foundation::Unicode::generalCategory(scalars.front())))
            break;
        run.append(character);
    }
    if (run.empty()) return std::nullopt;
    if (!std::all_of(run.begin(), run.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return decimalInteger(run);
}

// The dot check stops partial labels from matching: for "example.com", the host "api.example.com"
// has a dot at index 15 - 11 - 1 = 3 and matches, while "notexample.com" does not.
bool endsWithLabel(std::string_view host, std::string_view domain) {
    return host == domain ||
           (host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.');
}

std::string replaceAll(const icu::RegexPattern& pattern, const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string instead of copying it, so it has to stay alive until the
    // replacement is done.
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
    if (U_FAILURE(status)) return text;
    matcher->setTimeLimit(100, status);  // a pathological path keeps its text rather than hanging
    const icu::UnicodeString replaced = matcher->replaceAll(icu::UnicodeString(u"{id}"), status);
    if (U_FAILURE(status)) return text;
    std::string result;
    replaced.toUTF8String(result);
    return result;
}

// Each call allocates a pattern that is not freed, so call it only to initialise a static.
const icu::RegexPattern& compiled(const char16_t* expression) {
    UErrorCode status = U_ZERO_ERROR;
    auto* pattern = icu::RegexPattern::compile(icu::UnicodeString(expression), 0, status);
    return *pattern;  // compiled once per expression below and kept for the process
}

}  // namespace

const std::vector<Fingerprinter::IgnoredFirstPartyRequest>& Fingerprinter::ignoredFirstPartyRequests() {
    static const std::vector<IgnoredFirstPartyRequest> requests = {
        {"POST", "/v1/util/verify-kakao-token", 400},
        {"POST", "/v1/auth/naver/token", 400},
        {"POST", "/v1/auth/line/id-token", 400},
        {"POST", "/v1/users/synthesize-line", 500},
    };
    return requests;
}

Fingerprinter::HostCategory Fingerprinter::hostCategory(std::string_view host) {
    bool isTunnel = false;
    for (const auto suffix : tunnelSuffixes) {
        // Dropping the suffix's first character lets the bare domain match too, which relies on
        // each suffix starting with a dot.
        if (host == suffix.substr(1) || host.ends_with(suffix)) isTunnel = true;
    }
    // Development is settled before the market domains are tried, because a preview host that also
    // ends in one of them would otherwise count as first party.
    if (host == previewHost) return HostCategory::development;
    const std::string previewLabel = ".preview." + std::string(sharedSecondLevelName) + ".";
    if (isTunnel || host.find(previewLabel) != std::string_view::npos) return HostCategory::development;
    for (const auto& entry : VurizEnvironment::marketDomains) {
        if (endsWithLabel(host, entry.domain)) return HostCategory::firstParty;
    }
    return HostCategory::thirdParty;
}

// Requests that differ only in identifiers end up with the same path: "/v1/users/42/items/7"
// becomes "/v1/users/{id}/items/{id}". The numeric pattern takes whole segments, leaving "v1"
// alone, and its lookarounds do not consume the slashes, so both numbers in "/1/2" match.
std::string Fingerprinter::normalizedPath(std::string_view path) {
    static const icu::RegexPattern& uuid =
        compiled(u"[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
    static const icu::RegexPattern& longHex = compiled(u"[0-9a-fA-F]{24,}");
    static const icu::RegexPattern& numeric = compiled(u"(?<=/)(\\d+)(?=/|$)");
    std::string result(path);
    result = replaceAll(uuid, result);
    result = replaceAll(longHex, result);
    result = replaceAll(numeric, result);
    return result;
}

std::optional<std::int64_t> Fingerprinter::errorCode(const std::optional<std::map<std::string, std::string>>& headers) {
    if (!headers) return std::nullopt;
    for (const auto& [name, value] : *headers) {
        // The first matching name in key order decides, even when its value does not parse.
        if (lowercased(name) == "x-vuriz-error-code") return decimalInteger(value);
    }
    return std::nullopt;
}

bool Fingerprinter::hasServerHeader(const std::optional<std::map<std::string, std::string>>& headers) {
    // Missing headers count as having a server header, which keeps the 403 rule from dropping such
    // an error; an empty map counts as lacking one.
    if (!headers) return true;
    return std::any_of(headers->begin(), headers->end(),
                       [](const auto& header) { return lowercased(header.first) == "server"; });
}

Fingerprinter::Resolution Fingerprinter::resolve(
    const std::optional<std::string>& exceptionType, const std::optional<std::string>& exceptionValue,
    const std::optional<std::string>& urlString, const std::optional<std::string>& method,
    const std::optional<std::map<std::string, std::string>>& responseHeaders) {
    if (exceptionType != "HTTPClientError" || !exceptionValue) return Resolution::passthrough();
    const auto status = statusCode(*exceptionValue);
    if (!status) return Resolution::passthrough();
    const std::string code = std::to_string(*status);

    const auto url = urlString ? Foundation::URL::fromString(*urlString) : std::nullopt;
    const auto rawHost = url ? url->host() : std::nullopt;
    // No drop rule runs without a host, so even a 401 is reported here, grouped by status alone.
    if (!rawHost) {
        return Resolution::fingerprint({"http-error", code}, "HTTP " + code, "unknown endpoint",
                                       {{"http.status_code", code}});
    }
    const std::string host = lowercased(*rawHost);
    const HostCategory category = hostCategory(host);
    const std::string path = normalizedPath(url->path());
    const std::string prefix = method ? *method + " " : std::string();
    const auto headerCode = errorCode(responseHeaders);

    if (category != HostCategory::firstParty) return Resolution::drop();
    if (*status == 401) return Resolution::drop();
    if (headerCode == 1 || headerCode == 5) return Resolution::drop();
    if (*status == 403 && !hasServerHeader(responseHeaders)) return Resolution::drop();
    // The lookup uses the normalised path, so a list entry containing an identifier would need
    // {id} in its place. Without a method the list is not consulted.
    if (method) {
        const IgnoredFirstPartyRequest request{uppercased(*method), path, *status};
        const auto& ignored = ignoredFirstPartyRequests();
        if (std::find(ignored.begin(), ignored.end(), request) != ignored.end()) return Resolution::drop();
    }
    if (*status == 408 || *status == 503) return Resolution::drop();

    std::string label = code;
    std::vector<std::string> fingerprint;
    // 502 leaves the path out, so it forms one group across endpoints. Other codes from 501 to 599
    // share a group per path: 504 on "/v1/users/42" gives "vuriz-api", "5xx", "/v1/users/{id}",
    // while the status tag still says 504. 500 takes the last branch and keeps its own code.
    if (*status == 502) {
        fingerprint = {"vuriz-api", "502"};
    } else if (*status >= 501 && *status <= 599) {
        label = "5xx";
        fingerprint = {"vuriz-api", "5xx", path};
    } else {
        fingerprint = {"vuriz-api", code, path};
    }
    return Resolution::fingerprint(
        std::move(fingerprint), "HTTP " + label + ": " + host, prefix + path,
        {{"http.status_code", code}, {"http.host", host}, {"http.path", path}, {"http.host_category", "first-party"}});
}

}  // namespace VurizLogging
