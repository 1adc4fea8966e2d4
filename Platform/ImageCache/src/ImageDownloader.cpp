#include "ImageCache/ImageDownloader.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <string>

namespace ImageCache {
namespace {

// libcurl, opened at the first download rather than linked: most programs holding an image cache
// (the widget host among them) draw only pictures already on disk, and linking the HTTP client
// would load it and some twenty libraries of its own (TLS, Kerberos, LDAP, SSH) into every run.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
    std::string error;  // why the library could not be used; empty when it can

    bool usable() const { return error.empty(); }
};

template <class F>
bool bind(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// The library, opened and initialised once per process; never closed, as curl asks of a library
// initialised globally.
const Curl& curl() {
    static const Curl loaded = [] {
        Curl c;
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* reason = dlerror();
            c.error = std::string("the HTTP client library could not be loaded: ") + (reason ? reason : "unknown");
            return c;
        }
        if (!bind(library, "curl_global_init", c.globalInit) || !bind(library, "curl_easy_init", c.easyInit) ||
            !bind(library, "curl_easy_setopt", c.setopt) || !bind(library, "curl_easy_perform", c.perform) ||
            !bind(library, "curl_easy_getinfo", c.getinfo) || !bind(library, "curl_easy_cleanup", c.cleanup) ||
            !bind(library, "curl_easy_strerror", c.strerror)) {
            c.error = "the HTTP client library lacks a function it needs";
            return c;
        }
        if (c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) c.error = "the HTTP client library could not start";
        return c;
    }();
    return loaded;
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
    if (token.isCancelled()) return R::failure(ImageCacheError::cancelled());
    const Curl& lib = curl();
    if (!lib.usable()) return R::failure(ImageCacheError::requestFailed(lib.error));
    CURL* curl = lib.easyInit();
    if (!curl) return R::failure(ImageCacheError::requestFailed("the HTTP client could not start"));
    Transfer transfer;
    transfer.limit = options_.maximumResponseBytes;
    transfer.token = &token;
    lib.setopt(curl, CURLOPT_URL, url.absoluteString().c_str());
    lib.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib.setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib.setopt(curl, CURLOPT_MAXREDIRS, options_.maximumRedirects);
    lib.setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
    lib.setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeout.count()));
    lib.setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maximumResponseBytes));
    lib.setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    lib.setopt(curl, CURLOPT_WRITEDATA, &transfer);
    lib.setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    lib.setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    lib.setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    const CURLcode code = lib.perform(curl);
    long status = 0;
    lib.getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    lib.cleanup(curl);
    if (token.isCancelled()) return R::failure(ImageCacheError::cancelled());
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return R::failure(ImageCacheError::responseTooLarge("the response passed " +
                                                            std::to_string(options_.maximumResponseBytes) + " bytes"));
    }
    if (code != CURLE_OK) return R::failure(ImageCacheError::requestFailed(lib.strerror(code)));
    if (status < 200 || status > 299) return R::failure(ImageCacheError::badStatus(status));
    return R::success(std::move(transfer.body));
}

}  // namespace ImageCache
