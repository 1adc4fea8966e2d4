#include "ImageCache/ImageDownloader.h"

#include <curl/curl.h>

#include <chrono>
#include <string>

#include "HTTP/LibraryCallback.h"
#include "HTTP/Loopback.h"
#include "HTTP/RedirectingTransfer.h"

namespace ImageCache {
namespace {

// Why libcurl cannot be used, empty when it can: its global set-up runs once per process, before
// the first download, and is never undone (as curl asks of a library initialised globally).
const std::string& curlStartError() {
    static const std::string error =
        curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK ? std::string() : "the HTTP client library could not start";
    return error;
}

struct Transfer {
    std::vector<std::uint8_t> body;
    std::size_t limit = 0;
    bool tooLarge = false;
    const Dispatch::CancellationToken* token = nullptr;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (n > transfer->limit - transfer->body.size()) {
        transfer->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    transfer->body.insert(transfer->body.end(), data, data + n);
    return n;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<Transfer*>(user);
    return transfer->token->isCancelled() ? 1 : 0;
}

}  // namespace

ImageDownloader::ImageDownloader(Options options) : options_(options) {}

Foundation::Result<std::vector<std::uint8_t>, ImageCacheError> ImageDownloader::download(
    const Foundation::URL& url, const Dispatch::CancellationToken& token) const {
    using R = Foundation::Result<std::vector<std::uint8_t>, ImageCacheError>;
    const auto scheme = url.scheme();
    if (!scheme || (*scheme != "http" && *scheme != "https")) {
        return R::failure(ImageCacheError::invalidSource("only http and https URLs are downloaded"));
    }
    std::string address = url.absoluteString();
    // The loopback rule: plain http only from this machine, never to an address that names no host.
    if (HTTP::transferRefusal(address)) {
        return R::failure(ImageCacheError::invalidSource("only https, or plain http on this machine, is downloaded"));
    }
    if (token.isCancelled()) return R::failure(ImageCacheError::cancelled());
    if (const std::string& error = curlStartError(); !error.empty()) {
        return R::failure(ImageCacheError::requestFailed(error));
    }
    CURL* curl = curl_easy_init();
    if (!curl) return R::failure(ImageCacheError::requestFailed("the HTTP client could not start"));
    Transfer transfer;
    transfer.limit = options_.maximumResponseBytes;
    transfer.token = &token;
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, hop by hop, so that each is judged by the loopback rule and gets its
    // own proxy decision before any connection to it.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maximumResponseBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, (&HTTP::LibraryCallback<writeBody, std::size_t{0}>::call));
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, (&HTTP::LibraryCallback<progress, 1>::call));
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    const auto deadline = std::chrono::steady_clock::now() + options_.timeout;
    const auto hops = HTTP::performRedirecting(curl, std::move(address), deadline,
                                               {.maximumRedirects = options_.maximumRedirects,
                                                .connectTimeout = options_.connectTimeout,
                                                .beforeEachHop = [&transfer] { transfer.body.clear(); }});
    curl_easy_cleanup(curl);
    const CURLcode code = hops.code;
    const long status = hops.status;
    const auto& refusedRedirect = hops.refusedRedirect;
    if (token.isCancelled()) return R::failure(ImageCacheError::cancelled());
    const bool answered = status >= 200 && status <= 299;
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        // A server's error page past the cap is its answer, not a picture too large: the picture may
        // well load once the server is back.
        if (!answered) return R::failure(ImageCacheError::badStatus(status));
        return R::failure(ImageCacheError::responseTooLarge("the response passed " +
                                                            std::to_string(options_.maximumResponseBytes) + " bytes"));
    }
    if (code != CURLE_OK) return R::failure(ImageCacheError::requestFailed(curl_easy_strerror(code)));
    if (refusedRedirect) return R::failure(ImageCacheError::requestFailed("a redirect the loopback rule refuses"));
    if (!answered) return R::failure(ImageCacheError::badStatus(status));
    return R::success(std::move(transfer.body));
}

}  // namespace ImageCache
