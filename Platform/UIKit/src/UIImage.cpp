#include "UIKit/UIImage.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "UIKit/ImageDecoding.h"
#include "UIKit/SymbolGlyph.h"
#include "assets/AssetCatalog.h"
#include "image/Codec.h"
#include "image/VectorRenderer.h"

namespace UIKit {
namespace detail {

// What a document from outside was drawn as, kept for later draws of the same size: the renderer is
// asked once per size (and part), and a part of a size drawn whole is cut out of it. The latest
// few drawings are kept, within a total of bytes (the latest always). A drawing that failed for the
// document's own reasons is kept too, as nothing: asking again would only fail again, at the cost of
// the document's CPU time each time. One drawing of each size (and part) at a time: a second draw of
// the same size waits for the first's bitmap, within its own longest wait, rather than drawing it
// again; a draw of another size goes on meanwhile (no lock is held while the renderer draws). When
// the first draw ends without a drawing (it was stopped, its renderer was ended from outside, or no
// renderer could be had), a draw that waited for it draws in its stead, within what is left of its
// own wait.
class KeptDrawings {
public:
    // Draws within the longest wait given, in seconds; none: a failure that is not the document's own.
    using Draw = std::function<std::optional<UIImagePixels>(double longestWait)>;

    // Returns the drawing of `part` (none: all) of a bitmap of `width` × `height`, kept or made by
    // `draw`, within `longestWait` seconds from now (empty past it, or when `draw` gives none).
    UIImagePixels drawing(int width, int height, const std::optional<UIImagePixelRect>& part, double longestWait,
                          const Draw& draw) {
        using Clock = std::chrono::steady_clock;
        const Key key{width, height, part};
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(std::clamp(longestWait, 0.0, 1e6)));
        // Bitmaps are copied and cut out after the lock is let go: a large one holds back no other draw.
        std::unique_lock lock(mutex_);
        for (;;) {
            if (const auto kept = find(key)) {
                lock.unlock();
                if (kept->key.part == key.part || kept->pixels->isEmpty()) return *kept->pixels;
                return image::cutOut(*kept->pixels, *key.part);
            }
            const auto inFlight = std::ranges::find(drawing_, key, &Pending::key);
            if (inFlight == drawing_.end()) break;
            const std::shared_ptr<const Pending> pending = *inFlight;
            if (!ended_.wait_until(lock, deadline, [&] { return pending->ended; })) return {};
            if (const auto pixels = pending->pixels) {
                lock.unlock();
                return *pixels;
            }
        }
        const auto pending = std::make_shared<Pending>(key);
        drawing_.push_back(pending);
        // Whatever becomes of the draw (an exception too), those waiting for it are told it ended.
        const auto finish = [&](std::shared_ptr<const UIImagePixels> pixels) {
            lock.lock();
            pending->pixels = std::move(pixels);
            pending->ended = true;
            std::erase(drawing_, pending);
            ended_.notify_all();
            if (pending->pixels) keep({key, pending->pixels});
            lock.unlock();
        };
        lock.unlock();
        std::optional<UIImagePixels> drawn;
        try {
            drawn = draw(std::chrono::duration<double>(deadline - Clock::now()).count());
        } catch (...) {
            finish(nullptr);
            throw;
        }
        if (!drawn) {
            finish(nullptr);
            return {};
        }
        auto pixels = std::make_shared<const UIImagePixels>(std::move(*drawn));
        finish(pixels);
        return *pixels;
    }

private:
    static constexpr std::size_t kMostDrawings = 4;
    static constexpr std::size_t kMostBytes = 64 * 1024 * 1024;

    struct Key {
        int width = 0, height = 0;
        std::optional<UIImagePixelRect> part;
        bool operator==(const Key&) const = default;
    };

    struct Drawing {
        Key key;
        std::shared_ptr<const UIImagePixels> pixels;
        std::size_t bytes() const { return pixels->argb.size() * sizeof(std::uint32_t); }
    };

    // A draw under way, and once it has ended what it drew (none: nothing that may be kept).
    struct Pending {
        explicit Pending(Key key) : key(std::move(key)) {}
        Key key;
        bool ended = false;
        std::shared_ptr<const UIImagePixels> pixels;
    };

    // Returns the drawing kept of the key's size whose part is the key's, or the whole; with the lock held.
    std::optional<Drawing> find(const Key& key) {
        for (auto it = drawings_.begin(); it != drawings_.end(); ++it) {
            if (it->key.width != key.width || it->key.height != key.height) continue;
            if (it->key.part == key.part || (key.part && !it->key.part)) {
                drawings_.splice(drawings_.begin(), drawings_, it);
                return drawings_.front();
            }
        }
        return std::nullopt;
    }

    // With the lock held.
    void keep(Drawing drawing) {
        drawings_.push_front(std::move(drawing));
        std::size_t bytes = 0;
        auto it = drawings_.begin();
        for (std::size_t count = 0; it != drawings_.end(); ++it, ++count) {
            if (count > 0 && (count >= kMostDrawings || bytes + it->bytes() > kMostBytes)) break;
            bytes += it->bytes();
        }
        drawings_.erase(it, drawings_.end());
    }

    std::mutex mutex_;
    std::condition_variable ended_;                  // a draw under way ended
    std::vector<std::shared_ptr<Pending>> drawing_;  // the draws under way, one for each size (and part)
    std::list<Drawing> drawings_;                    // the latest first
};

struct ImageObject {
    std::shared_ptr<const UIImagePixels> bitmap;           // decoded pixels, or
    std::shared_ptr<const std::vector<std::uint8_t>> svg;  // a vector document, or
    bool svgFromOutside = false;                           // (drawn by the renderer program,
    std::shared_ptr<KeptDrawings> drawings;                // and kept once drawn)
    std::optional<SymbolGlyph> symbol;                     // a system symbol's glyph
    CoreGraphics::CGSize size;                             // in points
    double scale = 1;
    UIImageRenderingMode mode = UIImageRenderingMode::automatic;
    bool flipsForRightToLeft = false;
};

}  // namespace detail

namespace {

// The most bytes read from one image file: a larger one gives no image (a line on standard error
// says so), as local image files do in the image loader.
constexpr std::size_t kMaximumFileBytes = 8 * 1024 * 1024;

// A symbol image's side in points: 1.2 × the body text size (17 pt), as symbols are drawn in text.
constexpr double kSymbolSide = 17 * 1.2;

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path) {
    const auto bytes = Foundation::FileManager::defaultManager().contents(path.string(), kMaximumFileBytes);
    if (!bytes) return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

double scaleFromFileName(const std::filesystem::path& path) {
    const std::string stem = path.stem().string();
    if (stem.ends_with("@3x")) return 3;
    if (stem.ends_with("@2x")) return 2;
    return 1;
}

UIImageRenderingMode modeFromIntent(const std::string& intent) {
    if (intent == "template") return UIImageRenderingMode::alwaysTemplate;
    if (intent == "original") return UIImageRenderingMode::alwaysOriginal;
    return UIImageRenderingMode::automatic;
}

int toPixels(double value) {
    if (!std::isfinite(value) || value <= 0) return 0;
    return static_cast<int>(std::lround(std::min(value, 1e6)));
}

// What tells one version of a file from another: where it lives, its size and when it was last written.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;  // nanoseconds

    bool operator==(const FileVersion&) const = default;
};

std::optional<FileVersion> fileVersion(const std::filesystem::path& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileVersion{info.st_dev, info.st_ino, info.st_size,
                       std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// The catalogue images of the bundles, each decoded once: a view names its pictures anew whenever its
// body is made, and reading a picture (a document checked and written out again, then measured) costs
// far more than finding it here. An image is kept while its set's Contents.json and the file it was
// decoded from stay the versions it was made from (an edit that keeps a file's size, place and
// modification time within the file system's clock tick goes unseen), and the images kept hold at
// most UIImage::namedImagesKeptBytes of pixels and documents together, the least recently used given
// up first; an image larger than a quarter of that is not kept.
class CatalogueImages {
public:
    struct Source {
        std::filesystem::path contents;  // the set's Contents.json
        std::filesystem::path file;      // the variant decoded
    };

    std::optional<UIImage> find(const std::string& key) {
        std::unique_lock lock(mutex_);
        const auto found = index_.find(key);
        if (found == index_.end()) return std::nullopt;
        const Entry entry = *found->second;
        lock.unlock();
        // The files are looked at without the lock; an image another thread replaced meanwhile is
        // still one decoded from the bundle.
        if (fileVersion(entry.source.contents) != entry.contents || fileVersion(entry.source.file) != entry.file) {
            return std::nullopt;
        }
        lock.lock();
        if (const auto again = index_.find(key); again != index_.end()) {
            entries_.splice(entries_.begin(), entries_, again->second);
        }
        return entry.image;
    }

    // Keeps `image`, decoded from `source` whose files were at `contents` and `file` before it was read.
    void keep(const std::string& key, const Source& source, std::optional<FileVersion> contents,
              std::optional<FileVersion> file, const UIImage& image, std::size_t bytes) {
        if (!contents || !file || bytes > kMostBytes / 4) return;
        std::lock_guard lock(mutex_);
        if (const auto old = index_.find(key); old != index_.end()) drop(old->second);
        entries_.push_front(Entry{key, source, *contents, *file, image, bytes});
        index_.emplace(key, entries_.begin());
        bytes_ += bytes;
        while (bytes_ > kMostBytes) drop(std::prev(entries_.end()));
    }

private:
    static constexpr std::size_t kMostBytes = UIImage::namedImagesKeptBytes;

    struct Entry {
        std::string key;
        Source source;
        FileVersion contents;
        FileVersion file;
        UIImage image;
        std::size_t bytes = 0;
    };

    void drop(std::list<Entry>::iterator entry) {
        bytes_ -= entry->bytes;
        index_.erase(entry->key);
        entries_.erase(entry);
    }

    std::mutex mutex_;
    std::list<Entry> entries_;  // the most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
};

CatalogueImages& catalogueImages() {
    static auto* images = new CatalogueImages();  // never destroyed: other threads may render at exit
    return *images;
}

}  // namespace

UIImage::UIImage() : object_(std::make_shared<const detail::ImageObject>()) {}

UIImage::UIImage(UIImagePixels pixels, double scale, UIImageRenderingMode mode) {
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    auto object = std::make_shared<detail::ImageObject>();
    object->size = {pixels.width / scale, pixels.height / scale};
    object->scale = scale;
    object->mode = mode;
    if (!pixels.isEmpty()) object->bitmap = std::make_shared<const UIImagePixels>(std::move(pixels));
    object_ = std::move(object);
}

std::optional<UIImage> UIImage::fromSVGData(std::span<const std::uint8_t> data) {
    if (!image::looksLikeSVG(data)) return std::nullopt;
    // A document from outside is read and drawn by the renderer program, within its limits: here
    // only its size, and each rasterization later. A failure that is not the document's (its
    // renderer ended from outside, none could be started) is asked once more, within what is left of
    // the longest wait, so that a good document is not taken for a bad one for something that passed.
    ImageDecoding::DecodeLimits limits;
    const auto start = std::chrono::steady_clock::now();
    image::VectorFailure failure = image::VectorFailure::notDrawn;
    auto rendered = image::renderOutsideSVG(data, {.sizeOnly = true}, limits, &failure);
    if (!rendered && (failure == image::VectorFailure::interrupted || failure == image::VectorFailure::unavailable)) {
        limits.maximumVectorWaitSeconds -=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rendered = image::renderOutsideSVG(data, {.sizeOnly = true}, limits);
    }
    if (!rendered) return std::nullopt;
    auto object = std::make_shared<detail::ImageObject>();
    object->svg = std::make_shared<const std::vector<std::uint8_t>>(data.begin(), data.end());
    object->svgFromOutside = true;
    object->drawings = std::make_shared<detail::KeptDrawings>();
    object->size = rendered->documentSize;
    object->scale = 1;
    return UIImage(std::shared_ptr<const detail::ImageObject>(std::move(object)));
}

std::optional<UIImage> UIImage::fromData(std::span<const std::uint8_t> data, double scale) {
    if (image::looksLikeSVG(data)) return fromSVGData(data);
    // A bitmap is decoded within the budget every picture from outside has, judged from its header.
    return ImageDecoding::decode(data, scale);
}

std::optional<UIImage> UIImage::fromBundleData(std::span<const std::uint8_t> data, double scale) {
    if (!image::looksLikeSVG(data)) return ImageDecoding::decode(data, scale);
    // The app's own document, drawn in process.
    const auto size = image::svgSize(data);
    if (!size) return std::nullopt;
    auto object = std::make_shared<detail::ImageObject>();
    object->svg = std::make_shared<const std::vector<std::uint8_t>>(data.begin(), data.end());
    object->size = *size;
    object->scale = 1;
    return UIImage(std::shared_ptr<const detail::ImageObject>(std::move(object)));
}

std::optional<UIImage> UIImage::systemImageNamed(std::string_view name) {
    auto glyph = symbolGlyph(name);
    if (!glyph) return std::nullopt;
    auto object = std::make_shared<detail::ImageObject>();
    object->symbol = std::move(*glyph);
    object->size = {kSymbolSide, kSymbolSide};
    object->scale = 1;
    return UIImage(std::shared_ptr<const detail::ImageObject>(std::move(object)));
}

std::optional<UIImage> UIImage::contentsOfFile(const std::filesystem::path& path) {
    const auto data = readFile(path);
    if (!data) return std::nullopt;
    return fromData(*data, scaleFromFileName(path));
}

std::optional<UIImage> UIImage::named(std::string_view name, const std::filesystem::path& bundlePath,
                                      const UITraitCollection* traits) {
    if (name.empty()) return std::nullopt;
    const double wanted = traits && traits->displayScale > 0 ? traits->displayScale : 1;
    const std::string key =
        bundlePath.lexically_normal().string() + '\0' + std::string(name) + '\0' + std::to_string(wanted);
    if (auto kept = catalogueImages().find(key)) return kept;
    if (const auto asset = assets::AssetCatalog::forBundle(bundlePath).image(name)) {
        const assets::ImageVariant* best = nullptr;
        for (const auto& v : asset->variants) {
            if (v.scale == 0) {
                best = &v;  // a vector variant serves every scale
                break;
            }
            if (!best || std::fabs(v.scale - wanted) < std::fabs(best->scale - wanted)) best = &v;
        }
        if (best) {
            const CatalogueImages::Source source{best->file.parent_path() / "Contents.json", best->file};
            // The file's version before it is read: one written meanwhile is read again next time.
            const auto contentsRead = fileVersion(source.contents);
            const auto fileRead = fileVersion(source.file);
            if (auto data = readFile(best->file)) {
                if (auto image = fromBundleData(*data, best->scale == 0 ? 1 : best->scale)) {
                    const UIImageRenderingMode mode = modeFromIntent(asset->renderingIntent);
                    if (mode != UIImageRenderingMode::automatic) image = image->withRenderingMode(mode);
                    // A set drawn for left-to-right reading ("language-direction") mirrors in right-to-left layouts.
                    if (asset->languageDirection == "left-to-right")
                        image = image->imageFlippedForRightToLeftLayoutDirection();
                    const detail::ImageObject& object = *image->object_;
                    const std::size_t bytes = object.svg      ? object.svg->size()
                                              : object.bitmap ? object.bitmap->argb.size() * sizeof(std::uint32_t)
                                                              : 0;
                    catalogueImages().keep(key, source, contentsRead, fileRead, *image, bytes);
                    return image;
                }
            }
        }
    }
    // Loose files in the bundle folder. A name that tries to leave the folder finds nothing.
    const std::string base(name);
    if (base.find("..") != std::string::npos || base.front() == '/') return std::nullopt;
    const std::string preferred = wanted >= 3 ? "@3x" : wanted >= 2 ? "@2x" : "";
    for (const std::string& suffix : {preferred, std::string(), std::string("@2x"), std::string("@3x")}) {
        for (const char* extension : {".png", ".jpg", ".jpeg", ".webp", ".svg"}) {
            const std::filesystem::path file = bundlePath / (base + suffix + extension);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            const auto data = readFile(file);
            if (!data) continue;
            if (auto image = fromBundleData(*data, scaleFromFileName(file))) return image;
        }
    }
    return std::nullopt;
}

CoreGraphics::CGSize UIImage::size() const { return object_->size; }

double UIImage::scale() const { return object_->scale; }

UIImageRenderingMode UIImage::renderingMode() const { return object_->mode; }

bool UIImage::isVector() const { return object_->svg || object_->symbol; }

bool UIImage::isSymbolImage() const { return object_->symbol.has_value(); }

bool UIImage::isEmpty() const { return !object_->bitmap && !isVector(); }

const UIImagePixels* UIImage::pixels() const { return object_->bitmap.get(); }

UIImagePixels UIImage::rasterized(int pixelWidth, int pixelHeight) const {
    if (object_->svg && object_->svgFromOutside) return drawnFromOutside(pixelWidth, pixelHeight, std::nullopt);
    if (object_->svg) return image::renderSVG(*object_->svg, pixelWidth, pixelHeight);
    if (object_->bitmap) return image::scaleBitmap(*object_->bitmap, pixelWidth, pixelHeight);
    if (object_->symbol) return image::renderSymbol(*object_->symbol, pixelWidth, pixelHeight);
    return {};
}

UIImagePixels UIImage::rasterizedPart(int pixelWidth, int pixelHeight, const UIImagePixelRect& part) const {
    if (part.x < 0 || part.y < 0 || part.width <= 0 || part.height <= 0 || part.x + part.width > pixelWidth ||
        part.y + part.height > pixelHeight)
        return {};
    // Only a document can be drawn in part; the others are cut out of the whole.
    if (object_->svg && object_->svgFromOutside) return drawnFromOutside(pixelWidth, pixelHeight, part);
    if (object_->svg) return image::renderSVG(*object_->svg, pixelWidth, pixelHeight, part);
    const UIImagePixels whole = rasterized(pixelWidth, pixelHeight);
    if (whole.isEmpty()) return {};
    return image::cutOut(whole, part);
}

std::optional<std::vector<std::uint8_t>> UIImage::pngData() const {
    if (object_->bitmap) return image::encodePNG(*object_->bitmap);
    if (isVector()) {
        return image::encodePNG(rasterized(toPixels(object_->size.width * object_->scale),
                                           toPixels(object_->size.height * object_->scale)));
    }
    return std::nullopt;
}

UIImagePixels UIImage::drawnFromOutside(int pixelWidth, int pixelHeight,
                                        const std::optional<UIImagePixelRect>& part) const {
    if (pixelWidth <= 0 || pixelHeight <= 0) return {};
    // The caller gives no cancellation: its limits are the default ones, the longest wait among them,
    // which bounds a wait for the same size drawn by another thread as it bounds the render.
    const ImageDecoding::DecodeLimits limits;
    return object_->drawings->drawing(
        pixelWidth, pixelHeight, part, limits.maximumVectorWaitSeconds,
        [&](double longestWait) -> std::optional<UIImagePixels> {
            ImageDecoding::DecodeLimits within = limits;
            within.maximumVectorWaitSeconds = longestWait;
            image::VectorFailure failure = image::VectorFailure::notDrawn;
            auto rendered = image::renderOutsideSVG(
                *object_->svg, {.bitmapSize = std::pair{pixelWidth, pixelHeight}, .part = part}, within, &failure);
            if (rendered) return std::move(rendered->pixels);
            // Only the document's own failure is kept: any other may pass by the next draw.
            if (failure == image::VectorFailure::notDrawn) return UIImagePixels{};
            return std::nullopt;
        });
}

bool UIImage::flipsForRightToLeftLayoutDirection() const { return object_->flipsForRightToLeft; }

UIImage UIImage::imageFlippedForRightToLeftLayoutDirection() const {
    auto object = std::make_shared<detail::ImageObject>(*object_);
    object->flipsForRightToLeft = true;
    return UIImage(std::move(object));
}

UIImage UIImage::withRenderingMode(UIImageRenderingMode mode) const {
    auto object = std::make_shared<detail::ImageObject>(*object_);
    object->mode = mode;
    return UIImage(std::shared_ptr<const detail::ImageObject>(std::move(object)));
}

std::optional<UIImage> UIImage::named(std::string_view name, const Foundation::Bundle& bundle,
                                      const UITraitCollection* traits) {
    const std::optional<std::string> folder = bundle.resourcePath();
    if (!folder) return std::nullopt;
    return named(name, std::filesystem::path(*folder), traits);
}

}  // namespace UIKit
