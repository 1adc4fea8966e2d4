/*
 * Loads vector animations from files or JSON text, caches those from files and draws single frames
 * into pixel buffers. Text is first checked and rewritten in canonical form, and a renderer is
 * given that form alone. Files in the main bundle or the kit's bundle are drawn in this process by
 * rlottie; files from the caches folder and plain JSON go to the outside renderer under time and
 * memory limits. Both routes fill the same Impl, so timing, size and markers read alike whichever
 * one draws.
 */
#include "VurizUI/UIKitViews/VectorAnimation.h"

#include <rlottie.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "VurizFoundation/DeviceUtilities.h"
#include "VurizLogging/Logger.hpp"
#include "VurizUI/Files/FileContainment.h"
#include "VurizUI/ResourceBundle.h"
#include "UIKit/OutsideAnimation.h"
#include "UIKitViews/VectorAnimationShape.h"

namespace VurizUI {

struct VectorAnimation::Impl {
    // Parsed here (the app's own), or by the animation renderer (from outside).
    std::unique_ptr<rlottie::Animation> own;
    // A successful load sets exactly one of own and outside. drawFrame relies on this: when own is
    // null it uses outside without a check.
    std::shared_ptr<const UIKit::OutsideAnimation> outside;
    double frameRate = 0;
    std::size_t totalFrames = 0;
    CoreGraphics::CGSize size;
    std::vector<Marker> markers;
    std::string key;
    // The sizes a frame was refused at, so that each is told once.
    std::vector<std::pair<int, int>> refusedSizes;
};

namespace {

using VurizLogging::Logger;

// Where an animation's file lies: the app's own are drawn in this process.
enum class Origin { own, outside };

// Used for loading and again for each frame, so both work under the same set of limits.
UIKit::OutsideAnimationLimits outsideLimits() {
    const auto& limits = VectorAnimation::limits;
    return {.loadCPUSeconds = limits.maximumParseSeconds,
            .frameCPUSeconds = limits.maximumFrameSeconds,
            .rendererBytes = limits.maximumRendererBytes};
}

// Reads the animation `json` (picture files from `folder`) and hands the renderer the canonical text
// of what was checked: rlottie here for the app's own, the animation renderer for one from outside.
// None, with a warning about the file at `key`, when it is refused.
std::shared_ptr<VectorAnimation::Impl> loadVectorAnimation(std::string_view json, const std::string& key,
                                                           const std::optional<std::filesystem::path>& folder,
                                                           Origin origin) {
    auto canonical = detail::canonicalVectorAnimation(json, folder);
    if (canonical.fault != detail::VectorAnimationFault::none) {
        Logger::warning("Refused vector animation that " + std::string(detail::describe(canonical.fault)) + ": " + key,
                        Logger::Category::general);
        return nullptr;
    }
    auto impl = std::make_shared<VectorAnimation::Impl>();
    impl->key = key;
    if (origin == Origin::own) {
        // Pictures are embedded in the canonical text: the renderer is given no folder to read from.
        impl->own = rlottie::Animation::loadFromData(std::move(canonical.json), key, "/nonexistent/", false);
        if (!impl->own) return nullptr;
        impl->frameRate = impl->own->frameRate();
        impl->totalFrames = impl->own->totalFrame();
        std::size_t width = 0, height = 0;
        impl->own->size(width, height);
        impl->size = {static_cast<double>(width), static_cast<double>(height)};
        for (const auto& [name, start, end] : impl->own->markers()) {
            impl->markers.push_back({name, static_cast<double>(start), static_cast<double>(end)});
        }
        return impl;
    }
    UIKit::OutsideAnimationFailure failure{};
    impl->outside = UIKit::OutsideAnimation::load(std::move(canonical.json), outsideLimits(), &failure);
    if (!impl->outside) {
        // A renderer that is not installed is passed over without a warning. Of the other
        // failures, refused concerns the file itself, while the rest may pass; since failed loads
        // are not cached, a later call tries again.
        if (failure != UIKit::OutsideAnimationFailure::notInstalled) {
            Logger::warning(std::string(failure == UIKit::OutsideAnimationFailure::refused
                                            ? "Refused vector animation that the renderer could not read: "
                                            : "Could not load vector animation now: ") +
                                key,
                            Logger::Category::general);
        }
        return nullptr;
    }
    const auto& facts = impl->outside->facts();
    impl->frameRate = facts.frameRate;
    impl->totalFrames = facts.totalFrames;
    impl->size = {static_cast<double>(facts.width), static_cast<double>(facts.height)};
    for (const auto& marker : facts.markers) {
        impl->markers.push_back(
            {marker.name, static_cast<double>(marker.startFrame), static_cast<double>(marker.endFrame)});
    }
    return impl;
}

// Returns whether the file at `path` (resolved) is the app's own: in its main bundle or the kit's.
bool isOwnAnimationFile(const std::filesystem::path& path) {
    const auto caches = VurizFoundation::FileManagerExt::cachesDirectoryURL();
    // Tested before the bundles, so a file in the caches counts as outside even if that folder
    // lies within a bundle's path.
    if (caches && FileContainment::isInsideAny(path, {std::filesystem::path(caches->path())})) return false;
    return FileContainment::isInsideAny(path,
                                        {Foundation::Bundle::main()->bundlePath(), BundleExt::vurizUI().bundlePath()});
}

}  // namespace

// The name must be a single path component. The two dots are refused anywhere, so "a..b" fails as
// well as "../a", and a null character is refused because it would end the path early in system
// calls.
bool VectorAnimation::isAcceptableResourceName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Wider than isOwnAnimationFile: files in the caches may be loaded too, but they are drawn
// outside.
bool VectorAnimation::isAcceptableFilePath(const std::filesystem::path& path) {
    const auto caches = VurizFoundation::FileManagerExt::cachesDirectoryURL();
    return FileContainment::isInsideAny(path,
                                        {Foundation::Bundle::main()->bundlePath(), BundleExt::vurizUI().bundlePath(),
                                         caches ? std::filesystem::path(caches->path()) : std::filesystem::path()});
}

std::optional<VectorAnimation> VectorAnimation::named(std::string_view name, const Foundation::Bundle& bundle) {
    if (!isAcceptableResourceName(name)) {
        Logger::warning("Refused vector animation name \"" + std::string(name) + "\"", Logger::Category::general);
        return std::nullopt;
    }
    // The name comes without its extension: "intro" becomes intro.json in the bundle's folder.
    // Going through filepath applies its location check and its cache, so the bundle itself must
    // lie in an accepted place.
    const auto path = std::filesystem::path(bundle.bundlePath()) / (std::string(name) + ".json");
    return filepath(path);
}

std::optional<VectorAnimation> VectorAnimation::filepath(const std::filesystem::path& path) {
    if (!isAcceptableFilePath(path)) {
        Logger::warning("Refused vector animation file outside the app's bundle and caches: " + path.string(),
                        Logger::Category::general);
        return std::nullopt;
    }
    std::error_code error;
    // The resolved path serves as cache key and as the path to read, so different spellings of one
    // file share an entry. A missing file is no error at this step; reading its contents fails
    // below.
    const std::string key = std::filesystem::weakly_canonical(path, error).string();
    if (error) return std::nullopt;
    auto& cache = VectorAnimationCache::shared();
    // A hit skips reading the file, so changes on disk go unseen while the entry remains.
    if (auto cached = cache.animation(key)) return cached;
    const auto contents = Foundation::FileManager::defaultManager().contents(key, limits.maximumFileBytes);
    if (!contents) return std::nullopt;
    auto impl = loadVectorAnimation(*contents, key, std::filesystem::path(key).parent_path(),
                                    isOwnAnimationFile(key) ? Origin::own : Origin::outside);
    if (!impl) return std::nullopt;
    VectorAnimation animation(std::move(impl));
    cache.setAnimation(animation, key);
    return animation;
}

// The result is not cached: each call checks and loads the text again. The key identifies the
// animation in warnings and is not used to look anything up.
std::optional<VectorAnimation> VectorAnimation::fromJSON(std::string json, const std::string& key) {
    // No resource folder: such an animation may only embed its pictures.
    auto impl = loadVectorAnimation(json, key, std::nullopt, Origin::outside);
    if (!impl) return std::nullopt;
    return VectorAnimation(std::move(impl));
}

double VectorAnimation::frameRate() const { return impl_->frameRate; }

// The index of the last frame, not the count: 60 frames give 59, and no frames give 0.
double VectorAnimation::endFrame() const {
    return impl_->totalFrames > 0 ? static_cast<double>(impl_->totalFrames - 1) : 0;
}

double VectorAnimation::duration() const { return frameRate() > 0 ? endFrame() / frameRate() : 0; }

CoreGraphics::CGSize VectorAnimation::size() const { return impl_->size; }

bool VectorAnimation::isDrawnOutside() const { return impl_->outside != nullptr; }

const std::vector<VectorAnimation::Marker>& VectorAnimation::markers() const { return impl_->markers; }

std::optional<VectorAnimation::Marker> VectorAnimation::marker(std::string_view name) const {
    for (const auto& marker : impl_->markers) {
        // If several markers share a name, the first one is returned.
        if (marker.name == name) return marker;
    }
    return std::nullopt;
}

// Rounds down and stays within the animation: with 60 frames, 12.9 gives 12 and 500 gives 59.
// Negative and non-finite values give 0, positive infinity included.
std::size_t VectorAnimation::renderedFrameIndex(double frame) const {
    if (!std::isfinite(frame) || frame <= 0) return 0;
    return static_cast<std::size_t>(std::floor(std::min(frame, endFrame())));
}

// Always returns an image, blank if drawing failed. drawFrame returns nothing in that case, for
// callers that must tell a failure from an empty frame.
UIKit::UIImagePixels VectorAnimation::render(double frame, int pixelWidth, int pixelHeight) const {
    if (auto drawn = drawFrame(frame, pixelWidth, pixelHeight)) return std::move(*drawn);
    return UIKit::UIImagePixels::transparent(pixelWidth, pixelHeight);
}

std::optional<UIKit::UIImagePixels> VectorAnimation::drawFrame(double frame, int pixelWidth, int pixelHeight) const {
    if (pixelWidth <= 0 || pixelHeight <= 0) return UIKit::UIImagePixels::transparent(pixelWidth, pixelHeight);
    const std::size_t index = renderedFrameIndex(frame);
    if (impl_->own) {
        auto pixels = UIKit::UIImagePixels::transparent(pixelWidth, pixelHeight);
        // The renderer draws premultiplied ARGB32 in native byte order, the bitmap layout of UIImage.
        rlottie::Surface surface(pixels.argb.data(), static_cast<std::size_t>(pixels.width),
                                 static_cast<std::size_t>(pixels.height), static_cast<std::size_t>(pixels.width) * 4);
        // The flag keeps the animation's proportions, so a buffer of another shape is not filled
        // by stretching. The call returns once the frame is drawn.
        impl_->own->renderSync(index, surface, true);
        return pixels;
    }
    UIKit::OutsideAnimationFailure failure{};
    auto drawn = impl_->outside->frame(index, pixelWidth, pixelHeight, outsideLimits(), &failure);
    if (drawn) return drawn;
    const std::pair size{pixelWidth, pixelHeight};
    // Frames are drawn repeatedly, so a refusal is logged once for each pixel size. Other failures
    // are not logged. The list changes even though this method is const, because it lives in Impl.
    if (failure == UIKit::OutsideAnimationFailure::refused &&
        std::find(impl_->refusedSizes.begin(), impl_->refusedSizes.end(), size) == impl_->refusedSizes.end()) {
        impl_->refusedSizes.push_back(size);
        Logger::warning(
            "Left blank the frames of a vector animation the renderer could not draw within its limits at " +
                std::to_string(pixelWidth) + "x" + std::to_string(pixelHeight) + ": " + impl_->key,
            Logger::Category::general);
    }
    return std::nullopt;
}

VectorAnimationCache& VectorAnimationCache::shared() {
    // Never destroyed: parsed animations stay valid until the process ends.
    static auto* const cache = new VectorAnimationCache();
    return *cache;
}

std::optional<VectorAnimation> VectorAnimationCache::animation(const std::string& key) const {
    for (const auto& entry : entries_) {
        if (entry.key == key) return entry.animation;
    }
    return std::nullopt;
}

// Replacing the entry of a known key keeps keys unique, which is why animation() can stop at the
// first match. Entries stay until clear(), as no limit is applied here.
void VectorAnimationCache::setAnimation(const VectorAnimation& animation, const std::string& key) {
    for (auto& entry : entries_) {
        if (entry.key == key) {
            entry.animation = animation;
            return;
        }
    }
    entries_.push_back({key, animation});
}

// Animations already handed out stay usable, since lookups return them by value.
void VectorAnimationCache::clear() { entries_.clear(); }

std::size_t VectorAnimationCache::count() const { return entries_.size(); }

}  // namespace VurizUI
