// Load options and sources: what to load, and how.
//
// A source is a remote resource (download URL plus cache key) or a local file. Options are a list;
// where one kind appears several times, the last entry wins (a load uses the last processor entry).
//   ImageCache::LoadOptions options{ImageCache::LoadOption::processor(p), ImageCache::LoadOption::fade(0.2)};
//   auto source = ImageCache::ImageResource(url).asSource();
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Dispatch/Cancellation.h"
#include "Foundation/URL.h"
#include "ImageCache/ImageProcessor.h"
#include "UIKit/ImageDecoding.h"

namespace ImageCache {

class ImageCache;

class LoadOption {
public:
    struct Processor {
        ImageProcessorRef processor;
    };
    struct Fade {
        double seconds = 0;
    };
    struct TargetCache {
        std::shared_ptr<ImageCache> cache;
    };
    struct AlsoPrefetchToMemory {};
    struct Cancellation {
        Dispatch::CancellationToken token;
        std::shared_ptr<std::atomic<int>> decodesAtWork;  // may be null
    };

    // The processor of the load.
    static LoadOption processor(ImageProcessorRef p) { return LoadOption(Processor{std::move(p)}); }
    // A fade-in transition of `seconds` when a loaded image (not one from memory) is shown.
    static LoadOption fade(double seconds) { return LoadOption(Fade{seconds}); }
    // The cache the loaded images are read from and stored into (default: the manager's).
    static LoadOption targetCache(std::shared_ptr<ImageCache> cache) {
        return LoadOption(TargetCache{std::move(cache)});
    }
    // For a prefetch: images kept only on disk are loaded into the memory store too, rather than
    // skipped as cached.
    static LoadOption alsoPrefetchToMemory() { return LoadOption(AlsoPrefetchToMemory{}); }
    // The load's cancellation, which the manager hands its processor: a decode waiting for room among
    // the process's decodes gives up when it is cancelled (at the caller's deadline), and a JPEG
    // decode at work stops. With `decodesAtWork`, the processor's decodes count themselves there
    // while they work, so the manager can tell a load cut at work from one cut while it waited.
    static LoadOption cancellation(Dispatch::CancellationToken token,
                                   std::shared_ptr<std::atomic<int>> decodesAtWork = nullptr) {
        return LoadOption(Cancellation{std::move(token), std::move(decodesAtWork)});
    }

    const Processor* asProcessor() const { return std::get_if<Processor>(&value_); }
    const Fade* asFade() const { return std::get_if<Fade>(&value_); }
    const TargetCache* asTargetCache() const { return std::get_if<TargetCache>(&value_); }
    bool isAlsoPrefetchToMemory() const { return std::holds_alternative<AlsoPrefetchToMemory>(value_); }
    const Cancellation* asCancellation() const { return std::get_if<Cancellation>(&value_); }

private:
    using Value = std::variant<Processor, Fade, TargetCache, AlsoPrefetchToMemory, Cancellation>;
    explicit LoadOption(Value v) : value_(std::move(v)) {}
    // Built in place: moving a whole variant holding the empty alternative trips a false warning
    // of GCC 12 about the other alternatives being uninitialised.
    explicit LoadOption(AlsoPrefetchToMemory m) : value_(m) {}
    Value value_;
};

// Returns the processor entries in order.
std::vector<ImageProcessorRef> processors(const LoadOptions& options);
// Returns the last processor entry, or the default processor.
ImageProcessorRef effectiveProcessor(const LoadOptions& options);
// Returns the last fade entry's duration.
std::optional<double> fadeDuration(const LoadOptions& options);
// Returns the last target cache entry, or null.
std::shared_ptr<ImageCache> targetCache(const LoadOptions& options);
// Returns the token of the last cancellation entry (it lives as long as `options`), or null.
const Dispatch::CancellationToken* cancellation(const LoadOptions& options);
// Returns the decode limits of a load: the default budget, with the last cancellation entry's token
// and count of decodes at work (they live as long as `options`).
UIKit::ImageDecoding::DecodeLimits decodeLimits(const LoadOptions& options);

// Where an image comes from.
class Source {
public:
    enum class Kind {
        network,    // downloaded over http or https
        localFile,  // read from a file URL
    };
    static Source network(Foundation::URL url, std::string cacheKey) {
        return Source(Kind::network, std::move(url), std::move(cacheKey));
    }
    static Source localFile(Foundation::URL fileURL, std::string cacheKey) {
        return Source(Kind::localFile, std::move(fileURL), std::move(cacheKey));
    }
    Kind kind() const { return kind_; }
    const Foundation::URL& url() const { return url_; }
    const std::string& cacheKey() const { return cacheKey_; }
    friend bool operator==(const Source&, const Source&) = default;

private:
    Source(Kind k, Foundation::URL u, std::string key) : kind_(k), url_(std::move(u)), cacheKey_(std::move(key)) {}
    Kind kind_;
    Foundation::URL url_;
    std::string cacheKey_;
};

// A remote image: its download URL and its cache key (by default the URL's absolute string).
struct ImageResource {
    Foundation::URL downloadURL;
    std::string cacheKey;

    explicit ImageResource(Foundation::URL url) : downloadURL(url), cacheKey(url.absoluteString()) {}
    ImageResource(Foundation::URL url, std::string key) : downloadURL(std::move(url)), cacheKey(std::move(key)) {}
    // Returns a local-file source for a file URL, a network source for any other.
    Source asSource() const;
    friend bool operator==(const ImageResource&, const ImageResource&) = default;
};

}  // namespace ImageCache
