#include "VurizUI/UIKitViews/VectorAnimation.h"

#include <rlottie.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "Foundation/AnyValue.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "VurizFoundation/DeviceUtilities.h"
#include "VurizLogging/Logger.hpp"
#include "VurizUI/Files/FileContainment.h"
#include "VurizUI/ResourceBundle.h"
#include "UIKitViews/VectorAnimationShape.h"

namespace VurizUI {

struct VectorAnimation::Impl {
    std::unique_ptr<rlottie::Animation> animation;
    std::vector<Marker> markers;
};

namespace {

using VurizLogging::Logger;

// Animation files of the app are small; anything larger is not one of them.
constexpr std::size_t vectorAnimationFileLimit = 16 * 1024 * 1024;

// Returns whether the image assets the animation reads from files stay beside it: an asset whose
// folder or file name is absolute or climbs with ".." would make the parser open any file.
bool vectorAnimationAssetsStayBeside(const Foundation::AnyValue::Dictionary& top) {
    const auto assets = top.find("assets");
    if (assets == top.end()) return true;
    const auto* list = assets->second.asArray();
    if (!list) return true;
    for (const auto& asset : *list) {
        const auto* fields = asset.asDictionary();
        if (!fields) continue;
        const auto file = fields->find("p");
        if (file == fields->end() || !file->second.asString()) continue;
        const std::string& name = *file->second.asString();
        if (name.rfind("data:", 0) == 0) continue;  // embedded
        std::string folder;
        if (const auto u = fields->find("u"); u != fields->end() && u->second.asString())
            folder = *u->second.asString();
        const std::string joined = folder + name;
        if (joined.empty() || joined.front() == '/' || joined.find("..") != std::string::npos) return false;
    }
    return true;
}

// The renderer builds a precomposition's layers again at every layer that refers to it and walks
// them by recursion: a chain of 60,000 references overflowed its stack, and 40 links each referring
// to the next twice ran without end. An animation of the app nests a few precompositions and holds
// a few hundred layers.
constexpr detail::VectorAnimationBounds vectorAnimationBounds{.maximumNesting = 256, .maximumLayers = 10'000};

// Returns whether the renderer may be given `json`: it must be a JSON object (nested no deeper than
// the JSON reader allows), whose image files stay beside it and whose layer tree is bounded. Logs
// why not for a file at `key`.
bool vectorAnimationIsAcceptable(const std::string& json, const std::string& key) {
    Foundation::AnyValue root;
    try {
        root = Foundation::JSONSerialization::jsonObject(std::string_view(json));
    } catch (const std::exception&) { return false; }
    const auto* top = root.asDictionary();
    if (!top) return false;
    if (!vectorAnimationAssetsStayBeside(*top)) {
        Logger::warning("Refused vector animation whose images lie outside its folder: " + key,
                        Logger::Category::general);
        return false;
    }
    if (detail::vectorAnimationLayerTreeFault(json, vectorAnimationBounds) != Foundation::ReferenceTreeFault::none) {
        Logger::warning(
            "Refused vector animation whose precompositions nest too deeply, refer to themselves or "
            "hold too many layers: " +
                key,
            Logger::Category::general);
        return false;
    }
    return true;
}

std::vector<VectorAnimation::Marker> vectorAnimationMarkers(const rlottie::Animation& animation) {
    std::vector<VectorAnimation::Marker> markers;
    for (const auto& [name, start, end] : animation.markers()) {
        markers.push_back({name, static_cast<double>(start), static_cast<double>(end)});
    }
    return markers;
}

}  // namespace

bool VectorAnimation::isAcceptableResourceName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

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
    const std::string key = std::filesystem::weakly_canonical(path, error).string();
    if (error) return std::nullopt;
    auto& cache = VectorAnimationCache::shared();
    if (auto cached = cache.animation(key)) return cached;
    auto contents = Foundation::FileManager::defaultManager().contents(key, vectorAnimationFileLimit);
    if (!contents) return std::nullopt;
    if (!vectorAnimationIsAcceptable(*contents, key)) return std::nullopt;
    auto impl = std::make_shared<Impl>();
    impl->animation = rlottie::Animation::loadFromData(std::move(*contents), key,
                                                       std::filesystem::path(key).parent_path().string() + "/", false);
    if (!impl->animation) return std::nullopt;
    impl->markers = vectorAnimationMarkers(*impl->animation);
    VectorAnimation animation(std::move(impl));
    cache.setAnimation(animation, key);
    return animation;
}

std::optional<VectorAnimation> VectorAnimation::fromJSON(std::string json, const std::string& key) {
    if (!vectorAnimationIsAcceptable(json, key)) return std::nullopt;
    auto impl = std::make_shared<Impl>();
    // No resource folder: such an animation may only embed its images.
    impl->animation = rlottie::Animation::loadFromData(std::move(json), key, "/nonexistent/", false);
    if (!impl->animation) return std::nullopt;
    impl->markers = vectorAnimationMarkers(*impl->animation);
    return VectorAnimation(std::move(impl));
}

double VectorAnimation::frameRate() const { return impl_->animation->frameRate(); }

double VectorAnimation::endFrame() const {
    const std::size_t total = impl_->animation->totalFrame();
    return total > 0 ? static_cast<double>(total - 1) : 0;
}

double VectorAnimation::duration() const { return frameRate() > 0 ? endFrame() / frameRate() : 0; }

CoreGraphics::CGSize VectorAnimation::size() const {
    std::size_t width = 0;
    std::size_t height = 0;
    impl_->animation->size(width, height);
    return {static_cast<double>(width), static_cast<double>(height)};
}

const std::vector<VectorAnimation::Marker>& VectorAnimation::markers() const { return impl_->markers; }

std::optional<VectorAnimation::Marker> VectorAnimation::marker(std::string_view name) const {
    for (const auto& marker : impl_->markers) {
        if (marker.name == name) return marker;
    }
    return std::nullopt;
}

std::size_t VectorAnimation::renderedFrameIndex(double frame) const {
    if (!std::isfinite(frame) || frame <= 0) return 0;
    return static_cast<std::size_t>(std::floor(std::min(frame, endFrame())));
}

UIKit::UIImagePixels VectorAnimation::render(double frame, int pixelWidth, int pixelHeight) const {
    auto pixels = UIKit::UIImagePixels::transparent(pixelWidth, pixelHeight);
    if (pixels.isEmpty()) return pixels;
    // The renderer draws premultiplied ARGB32 in native byte order, the bitmap layout of UIImage.
    rlottie::Surface surface(pixels.argb.data(), static_cast<std::size_t>(pixels.width),
                             static_cast<std::size_t>(pixels.height), static_cast<std::size_t>(pixels.width) * 4);
    impl_->animation->renderSync(renderedFrameIndex(frame), surface, true);
    return pixels;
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

void VectorAnimationCache::setAnimation(const VectorAnimation& animation, const std::string& key) {
    for (auto& entry : entries_) {
        if (entry.key == key) {
            entry.animation = animation;
            return;
        }
    }
    entries_.push_back({key, animation});
}

void VectorAnimationCache::clear() { entries_.clear(); }

std::size_t VectorAnimationCache::count() const { return entries_.size(); }

}  // namespace VurizUI
