#include "HTTP/RedirectingTransfer.h"

#include <algorithm>
#include <memory>

#include "HTTP/Loopback.h"

namespace HTTP {

RedirectingTransferResult performRedirecting(CURL* curl, std::string url,
                                             std::chrono::steady_clock::time_point deadline,
                                             const RedirectingTransferOptions& options) {
    RedirectingTransferResult result;
    // The resolve list must outlive every perform that uses it.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> resolve(nullptr, curl_slist_free_all);
    for (long hops = 0;; ++hops) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.code = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        if (options.beforeEachHop) options.beforeEachHop();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // A transfer to this machine never goes through a proxy, and a "localhost" host is never looked
        // up in the DNS.
        curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxyFor(url));
        resolve.reset();
        if (const auto entry = localhostResolveEntry(url)) resolve.reset(curl_slist_append(nullptr, entry->c_str()));
        curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve.get());
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::min(options.connectTimeout, left).count()));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        result.code = curl_easy_perform(curl);
        result.status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
        char* next = nullptr;
        if (result.code != CURLE_OK || result.status < 300 || result.status > 399 ||
            curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next) {
            break;
        }
        if (hops >= options.maximumRedirects) {
            result.code = CURLE_TOO_MANY_REDIRECTS;
            break;
        }
        if ((options.followsTo && !options.followsTo(next)) || redirectRefusal(url, next)) {
            result.refusedRedirect = next;
            break;
        }
        url = next;
    }
    // Nothing the handle keeps may point at the list once it is freed.
    curl_easy_setopt(curl, CURLOPT_RESOLVE, static_cast<curl_slist*>(nullptr));
    return result;
}

}  // namespace HTTP
