// A bounded download of a chat sender's avatar.
#include "VurizNotificationExtension/AvatarDownload.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

#include "HTTP/Loopback.h"

namespace VurizNotificationExtension {

namespace {

struct Body {
    std::vector<std::uint8_t> bytes;
    bool tooLarge = false;
};

std::size_t append(char* data, std::size_t size, std::size_t count, void* context) {
    auto& body = *static_cast<Body*>(context);
    const std::size_t length = size * count;
    if (body.bytes.size() + length > maximumAvatarBytes) {
        body.tooLarge = true;
        return 0;  // ends the transfer
    }
    body.bytes.insert(body.bytes.end(), data, data + length);
    return length;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> downloadAvatar(const Foundation::URL& url, Dispatch::Duration timeout) {
    const auto scheme = url.scheme();
    const auto host = url.host();
    if (!scheme || !host) return std::nullopt;
    const bool loopback = HTTP::isLoopbackHost(*host);
    if (*scheme != "https" && !(*scheme == "http" && loopback)) return std::nullopt;
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
    if (milliseconds <= 0) return std::nullopt;

    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) return std::nullopt;
    Body body;
    const std::string address = url.absoluteString();
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, loopback ? "http,https" : "https");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, HTTP::noProxyHosts().c_str());
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(milliseconds));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(milliseconds));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maximumAvatarBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "VurizNotificationExtension");
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK || body.tooLarge || status < 200 || status > 299) return std::nullopt;
    return std::move(body.bytes);
}

}  // namespace VurizNotificationExtension
