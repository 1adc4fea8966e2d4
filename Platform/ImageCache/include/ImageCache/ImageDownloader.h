// ImageDownloader: fetches image bytes over http or https with libcurl.
//
// Only https is spoken, and plain http on this machine: each hop, the URL and every redirect (at most
// `maximumRedirects`), is judged by the loopback rule of HTTP/Loopback.h before any connection to it,
// and a hop to this machine never goes through a proxy. A transfer ends with an error when it takes longer than its time-outs, when the body
// passes `maximumResponseBytes`, when the status is outside 200–299, or when its cancellation token
// is cancelled. `download` blocks the calling thread: call it from a worker queue. Thread-safe.
//   auto bytes = downloader.download(url, token);     // Result<std::vector<uint8_t>, ImageCacheError>
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Dispatch/Cancellation.h"
#include "Foundation/Result.h"
#include "Foundation/URL.h"
#include "ImageCache/ImageCacheError.h"

namespace ImageCache {

class ImageDownloader {
public:
    struct Options {
        std::chrono::milliseconds connectTimeout{10'000};
        std::chrono::milliseconds timeout{30'000};  // the whole transfer
        std::size_t maximumResponseBytes = 25 * 1024 * 1024;
        long maximumRedirects = 5;
    };

    ImageDownloader() : ImageDownloader(Options{}) {}
    explicit ImageDownloader(Options options);

    const Options& options() const { return options_; }

    // Downloads the body of `url`.
    [[nodiscard]] Foundation::Result<std::vector<std::uint8_t>, ImageCacheError> download(
        const Foundation::URL& url, const Dispatch::CancellationToken& token) const;

private:
    Options options_;
};

}  // namespace ImageCache
