#include "Foundation/URL.h"

#include "Foundation/PercentEncoding.h"
#include "url/URLParser.h"

#include "text/ASCII.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace Foundation {
namespace {

std::string decodedOrWritten(const std::string& text) {
    auto decoded = removingPercentEncoding(text);
    return decoded ? std::move(*decoded) : text;
}

}  // namespace

std::optional<URL> URL::fromString(std::string_view text) {
    auto parts = detail::parseURLParts(text);
    if (!parts) return std::nullopt;
    return URL(std::string(text), std::move(*parts));
}

std::optional<URL> URL::fromParts(const detail::URLParts& parts) {
    auto url = fromString(detail::composeURL(parts));
    if (!url || url->parts_ != parts) return std::nullopt;
    return url;
}

URL URL::fileURLWithPath(std::string_view path) {
    std::string absolute(path);
    if (absolute.empty() || absolute.front() != '/') {
        std::error_code error;
        std::string base = std::filesystem::current_path(error).string();
        if (error || base.empty()) base = "/";
        if (base.back() != '/') base.push_back('/');
        absolute = base + absolute;
    }
    detail::URLParts parts;
    parts.scheme = "file";
    parts.host = "";
    parts.path = addingPercentEncoding(absolute, URLCharacterSet::urlPathAllowed);
    std::string text = detail::composeURL(parts);
    return URL(std::move(text), std::move(parts));
}

std::optional<std::string> URL::user() const {
    if (!parts_.user) return std::nullopt;
    return decodedOrWritten(*parts_.user);
}

std::optional<std::string> URL::host() const {
    if (!parts_.host || parts_.host->empty()) return std::nullopt;
    const std::string& host = *parts_.host;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return decodedOrWritten(host);
}

std::optional<int> URL::port() const {
    if (!parts_.port || parts_.port->empty()) return std::nullopt;
    int value = 0;
    const char* first = parts_.port->data();
    const char* last = first + parts_.port->size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || value > 65535) return std::nullopt;
    return value;
}

std::string URL::path() const {
    std::string path = decodedOrWritten(parts_.path);
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool URL::isFileURL() const { return parts_.scheme && detail::equalsIgnoringASCIICase(*parts_.scheme, "file"); }

bool URL::hasDirectoryPath() const { return !parts_.path.empty() && parts_.path.back() == '/'; }

std::string URL::lastPathComponent() const {
    const std::string full = path();
    if (full.empty() || full == "/") return full;
    const auto slash = full.rfind('/');
    return slash == std::string::npos ? full : full.substr(slash + 1);
}

std::string URL::pathExtension() const {
    const std::string component = lastPathComponent();
    const auto dot = component.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == component.size()) return {};
    return component.substr(dot + 1);
}

URL URL::deletingLastPathComponent() const {
    detail::URLParts parts = parts_;
    parts.query.reset();
    parts.fragment.reset();
    std::string path = parts.path;
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        path = parts.host ? "/" : "./";
    } else {
        path.erase(slash + 1);
    }
    parts.path = path;
    if (auto url = fromParts(parts)) return *url;
    return *this;
}

URL URL::appendingPathComponent(std::string_view component) const {
    detail::URLParts parts = parts_;
    std::string encoded = addingPercentEncoding(component, URLCharacterSet::urlPathAllowed);
    std::string& path = parts.path;
    if (path.empty() && parts.host) path = "/";
    if (!path.empty() && path.back() == '/') {
        while (!encoded.empty() && encoded.front() == '/') encoded.erase(0, 1);
    } else if (!path.empty()) {
        path.push_back('/');
    }
    path += encoded;
    if (auto url = fromParts(parts)) return *url;
    return *this;
}

}  // namespace Foundation
