// A bounded download of a chat sender's avatar.
#include "VurizNotificationExtension/AvatarDownload.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "HTTP/HTTPHeaders.h"
#include "HTTP/LibraryCallback.h"
#include "HTTP/Loopback.h"
#include "HTTP/RedirectingTransfer.h"

namespace VurizNotificationExtension {

namespace {

struct Body {
    std::vector<std::uint8_t> bytes;
    bool tooLarge = false;
    bool encoded = false;  // the last head named a content encoding (none is asked for)
};

// Notes a Content-Encoding other than "identity" in the head being read (a redirect's head or an
// interim one is followed by the final one, which starts over).
std::size_t readHeader(char* data, std::size_t size, std::size_t count, void* context) {
    auto& body = *static_cast<Body*>(context);
    const std::size_t length = size * count;
    std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        body.encoded = false;
        return length;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || !HTTP::equalsIgnoringCase(line.substr(0, colon), "Content-Encoding")) {
        return length;
    }
    line.remove_prefix(colon + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    if (!line.empty() && !HTTP::equalsIgnoringCase(line, "identity")) body.encoded = true;
    return length;
}

// Whether `bytes` start as an image file does: PNG, JPEG, GIF, WebP, or HEIF and AVIF.
bool looksLikeAnImage(const std::vector<std::uint8_t>& bytes) {
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 12));
    if (head.starts_with("\x89PNG\r\n\x1a\n") || head.starts_with("\xff\xd8\xff") || head.starts_with("GIF87a") ||
        head.starts_with("GIF89a")) {
        return true;
    }
    if (head.size() == 12 && head.starts_with("RIFF") && head.substr(8) == "WEBP") return true;
    if (head.size() == 12 && head.substr(4, 4) == "ftyp") {
        const auto brand = head.substr(8, 4);
        for (const std::string_view known : {"heic", "heix", "hevc", "heim", "heis", "mif1", "msf1", "avif", "avis"}) {
            if (brand == known) return true;
        }
    }
    return false;
}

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
    // Judged on the URL the transfer sends to, as the library parses it, by the loopback rule: https, or
    // plain http on this machine.
    std::string address = url.absoluteString();
    if (HTTP::transferRefusal(address)) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (timeout <= Dispatch::Duration::zero()) return std::nullopt;

    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) return std::nullopt;
    Body body;
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, hop by hop, each judged before any connection to it (and given its
    // own proxy decision): only to https.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maximumAvatarBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, (&HTTP::LibraryCallback<append, std::size_t{0}>::call));
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, (&HTTP::LibraryCallback<readHeader, std::size_t{0}>::call));
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &body);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "VurizNotificationExtension");
    const auto hops = HTTP::performRedirecting(curl, std::move(address), deadline,
                                               {.maximumRedirects = 3,
                                                .followsTo =
                                                    [](std::string_view next) {
                                                        const auto target = HTTP::urlDestination(next);
                                                        return target && target->scheme == "https";
                                                    },
                                                .beforeEachHop = [&body] { body.bytes.clear(); }});
    curl_easy_cleanup(curl);
    // A redirect not followed, or past the maximum, leaves no avatar.
    const CURLcode code = hops.refusedRedirect ? CURLE_TOO_MANY_REDIRECTS : hops.code;
    const long status = hops.status;
    if (code != CURLE_OK || body.tooLarge || status < 200 || status > 299) return std::nullopt;
    // Bytes in an encoding never asked for, or that are no image, are not the avatar.
    if (body.encoded || !looksLikeAnImage(body.bytes)) return std::nullopt;
    return std::move(body.bytes);
}

}  // namespace VurizNotificationExtension
