/*
 * Turns errors into display texts and analytics details. An error is first bridged to NSError; its
 * chain of first underlying errors is written out level by level, and for analytics the result
 * then passes through redaction rules that replace URL queries, credentials and e-mail addresses.
 * The default texts are localisation keys, not finished sentences.
 */
#include "VurizFoundation/DisplayableError.h"

#include <set>
#include <vector>

#include "VurizFoundation/StringUtilities.h"
#include "detail/Regex.h"
#include "detail/Utf.h"

namespace VurizFoundation {
namespace {

// Returns the parts of one error object (without its underlying errors), joined.
std::string describeLevel(const Foundation::NSError& error) {
    std::string text = "domain: " + error.domain() + ", code: " + std::to_string(error.code());
    std::set<std::string> shown;
    const std::pair<const char*, std::string> parts[] = {
        {"description: ", error.description()},
        {"debugDescription: ", error.debugDescription()},
        {"localizedDescription: ", error.localizedDescription()},
    };
    for (const auto& [label, value] : parts) {
        // insert reports whether the value is new, so a text equal to an earlier one is left out:
        // if description and debugDescription match, the text appears once, under the first label.
        if (shown.insert(value).second) text += std::string(", ") + label + value;
    }
    return text;
}

std::string describe(Foundation::NSError error) {
    // Walks the chain of first underlying errors without recursion.
    std::string text = describeLevel(error);
    for (auto underlying = error.underlyingErrors(); !underlying.empty(); underlying = error.underlyingErrors()) {
        // Only the first underlying error is followed; its siblings are dropped, and the loop ends
        // at an error without underlying ones.
        error = underlying.front();
        text += ", firstUnderlyingError: " + describeLevel(error);
    }
    return text;
}

}  // namespace

DisplayableErrorText DisplayableError::onlineText() const { return defaultErrorText(); }

DisplayableErrorAnalyticsDetails DisplayableError::analyticsDetails() const {
    return {std::to_string(nsErrorCode(*this)), redactedForAnalytics(detailedDescription(*this))};
}

DisplayableErrorText DisplayableError::defaultErrorText() {
    return {VurizLocalizationKey::networkErrorTitle, VurizLocalizationKey::generalErrorMessage};
}

VurizLocalizationKey DisplayableError::offlineMessage() { return VurizLocalizationKey::networkErrorOfflineMessage; }

ErrorDescription::ErrorDescription(std::string description, std::string_view file, std::int64_t line,
                                   std::string method)
    : description_(std::move(description)),
      file_(StringExt::fileNameWithoutExtension(file)),
      line_(line),
      method_(std::move(method)) {}

ErrorDescription::ErrorDescription(std::string description, SourceLocation location)
    : ErrorDescription(std::move(description), location.file_name(), location.line(), location.function_name()) {}

std::string detailedDescription(const Foundation::Error& error) {
    return describe(Foundation::NSError::bridging(error));
}

std::string detailedDescription(const std::exception& error) { return describe(Foundation::NSError::bridging(error)); }

std::string redactedForAnalytics(std::string_view text) {
    struct Rule {
        // The referenced expressions are function statics, built on first use, so the references
        // stay valid and later calls reuse them.
        const detail::Regex& regex;
        const char16_t* replacement;
    };
    // Keeps the part before the question mark; a fragment after the query stays.
    static const detail::Regex query("([A-Za-z][A-Za-z0-9+.\\-]*://[^\\s?#\"'<>]*)\\?[^\\s#\"'<>,}]*");
    static const detail::Regex bearer("(?i)\\b(bearer|basic)\\s+[A-Za-z0-9._~+/=\\-]+");
    // Keeps the field name and the separator: access_token=abc loses just abc.
    static const detail::Regex field(
        "(?i)\\b([A-Za-z_\\-]*(?:token|password|passwd|secret|api[_\\-]?key|authorization|otp)[A-Za-z_\\-]*)"
        "(\"?\\s*[:=]\\s*\"?)[^\\s\"',;}&]+");
    static const detail::Regex email("[A-Za-z0-9._%+\\-]+@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,}");
    // Order matters: in "Authorization: Bearer abc" the bearer rule removes abc first. If the
    // field rule ran before it, that rule would consume the word Bearer, and abc would remain
    // because the bearer rule no longer matches.
    const Rule rules[] = {
        {query, u"$1?<redacted>"},
        {bearer, u"$1 <redacted>"},
        {field, u"$1$2<redacted>"},
        {email, u"<email>"},
    };
    icu::UnicodeString current = detail::toUnicode(text);
    for (const auto& rule : rules) {
        auto replaced = rule.regex.replaceAll(current, icu::UnicodeString(rule.replacement));
        // On a failed replacement the whole text gives way to the mark, so partly redacted text
        // does not get out.
        if (!replaced) return "<redacted>";
        current = std::move(*replaced);
    }
    return detail::toUtf8(current);
}

std::int64_t nsErrorCode(const Foundation::Error& error) { return Foundation::NSError::bridging(error).code(); }

std::int64_t nsErrorCode(const std::exception& error) { return Foundation::NSError::bridging(error).code(); }

}  // namespace VurizFoundation
