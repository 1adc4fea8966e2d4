#include "EventPipeline/Configuration.h"

#include <cstdint>
#include <cstdio>

#include "Foundation/UUID.h"
#include "HTTP/Loopback.h"
#include "Support.h"

namespace EventPipeline {

std::string RandomAnonymousIdGenerator::nextAnonymousId() { return detail::randomUUID(); }

std::string storageFolderName(std::string_view writeKey) {
    // A 64-bit FNV-1a hash in hexadecimal.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : writeKey) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

Settings defaultSettings(std::string_view apiHost) {
    using Foundation::AnyValue;
    AnyValue::Dictionary collector{{"apiHost", std::string(apiHost)}};
    AnyValue::Dictionary integrations{{std::string(detail::collectorKey), collector}};
    return Settings{AnyValue::Dictionary{{"integrations", integrations}, {"plan", AnyValue::Dictionary{}}}};
}

std::string redacting(std::string text, std::string_view secret) {
    if (secret.empty()) return text;
    constexpr std::string_view mask = "<redacted>";
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + mask.size())) {
        text.replace(at, secret.size(), mask);
    }
    return text;
}

namespace detail {

std::string randomUUID() { return Foundation::UUID().uuidString(); }

std::string base64(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    if (i < bytes.size()) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string endpointURL(std::string_view hostAndPath, std::string_view path) {
    std::string base(hostAndPath);
    while (!base.empty() && base.back() == '/') base.pop_back();
    // A query or fragment would swallow the path, and user info would put a credential (and, read as
    // a host, another host) in the URL: such a host is no collector's.
    if (base.empty() || base.find_first_of("?#") != std::string::npos) return {};
    const std::string rest = base + std::string(path);
    // Judged on the URL the transfer library will parse, whatever scheme it gets.
    const auto destination = HTTP::urlDestination("https://" + rest);
    if (!destination || destination->hasUserInfo) return {};
    std::string url = (HTTP::isLoopbackHost(destination->host) ? "http://" : "https://") + rest;
    // Nor is an address that names no host (0.0.0.0), which no transfer goes to.
    if (HTTP::transferRefusal(url)) return {};
    return url;
}

}  // namespace detail
}  // namespace EventPipeline
