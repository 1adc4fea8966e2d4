/*
 * Finds the market of a URL by comparing its host, in ASCII lower case, with the listed domains.
 * Unparsable text, a missing host and an unlisted host give nullopt.
 */
#include "VurizEnvironment/Market.hpp"

#include "Foundation/URL.h"

namespace VurizEnvironment {
namespace {

std::string asciiLowercased(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

bool isUnderDomain(std::string_view host, std::string_view domain) {
    if (host == domain) return true;
    // The dot keeps the match on whole labels: for example.com, shop.example.com matches but
    // myexample.com does not.
    return host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

}  // namespace

std::optional<Market> marketFromURLString(std::string_view urlString) {
    const auto url = Foundation::URL::fromString(urlString);
    if (!url) return std::nullopt;
    const auto host = url->host();
    if (!host) return std::nullopt;
    const std::string lowered = asciiLowercased(*host);
    for (const auto& entry : marketDomains) {
        if (isUnderDomain(lowered, entry.domain)) return entry.market;
    }
    return std::nullopt;
}

}  // namespace VurizEnvironment
