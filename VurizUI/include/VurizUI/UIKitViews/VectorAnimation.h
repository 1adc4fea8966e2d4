// VectorAnimation: one vector animation file (the JSON animation format), parsed once and drawn frame
// by frame into bitmaps; VectorAnimationCache: the process-wide cache that loads share.
//
// A `VectorAnimation` is a cheap, immutable handle: copies share the parsed animation. Frames count
// from `startFrame()` (0) to `endFrame()` (the last frame), `frameRate()` per second; markers are the
// named frame ranges the file declares. Loading never throws and never crashes on bad input: a file
// that is missing, unreadable or not a valid animation gives no animation.
//
// Animation files are read only from the app's own places: a resource name holding "/" or ".." (or
// empty) is refused, and a file path is read only when, with symbolic links and ".." resolved, it
// lies inside the main bundle, the kit's resource bundle or the caches folder ("<system
// root>/Library/Caches"). Refusals are logged as warnings. Main-thread only.
//
// The file is read once, into a JSON tree of the kit's own, which a cheap check of what it holds
// (`limits`: bytes, nesting and values of the JSON, precompositions inside one another, layers and
// shape items as the renderer builds them, pictures' pixels as their headers state them) refuses
// before any other work when it is blatantly too large. The renderer is then handed a canonical text
// of exactly that tree (no key twice, asset ids as text, pictures embedded and written by our own
// decoder). What rlottie makes of an animation, to parse it or to draw one of its frames, cannot be
// foreseen from the file: an animation from outside (a file in the caches folder, or text given to
// `fromJSON`) is parsed and drawn by the animation renderer, a process of its own, each frame within
// a budget of its CPU time (UIKit/OutsideAnimation.h). The app's own animations (in the main bundle
// or the kit's) are drawn in this process, as the app's own pictures are.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "ImageCache/ImageIO.h"
#include "UIKit/UIImage.h"

namespace Foundation {
class Bundle;
}

namespace VurizUI {

class VectorAnimation {
public:
    // What an animation may hold and cost; past any of the counts it is refused.
    struct Limits {
        // Bytes of an animation file.
        std::size_t maximumFileBytes = 0;
        // Arrays and objects inside one another in the JSON text, and values in all.
        std::uint32_t maximumJSONDepth = 0;
        std::uint64_t maximumJSONValues = 0;
        // Precompositions inside precompositions below the animation's own layers. A nested
        // composition drawn translucent holds a bitmap of the whole frame while it is drawn.
        std::uint64_t maximumNesting = 0;
        // Layers the renderer builds: a precomposition's layers counted at every layer that shows it.
        std::uint64_t maximumLayers = 0;
        // Shape items the renderer builds, each counted in every layer copy that holds it and every
        // copy a repeater makes (nested repeaters multiply); a path counts its vertices, a star its
        // points, a mask its vertices.
        std::uint64_t maximumShapes = 0;
        // Pixels of all embedded pictures together, as their headers state them: the decoder's
        // RGBA bitmap and the renderer's own copy are held together for as long as the animation,
        // so each pixel holds 8 bytes of the image decode budget.
        std::int64_t maximumPicturePixels = 0;
        // What our own reading of an animation within the counts above, or its refusal, holds at
        // once and takes, in this process (the JSON tree, the check, the pictures' decoding, the
        // canonical text; for an animation of the app's own, rlottie's parse too): bytes and CPU
        // seconds. The fuzz oracles hold every input to them; nothing measures them at run time.
        std::int64_t maximumLoadBytes = 0;
        double maximumLoadSeconds = 0;
        // What rlottie may take in the renderer for an animation from outside, its threads'
        // together: CPU seconds to parse it, and to draw one frame; and the renderer's address
        // space. A frame past its budget is drawn blank, with a warning once per size.
        double maximumParseSeconds = 0;
        double maximumFrameSeconds = 0;
        std::int64_t maximumRendererBytes = 0;
        // The largest bitmap the kit draws an animation into: its view is 96 points wide, drawn at
        // up to 4 pixels a point.
        int largestDrawnPixels = 0;
    };
    static constexpr Limits limits{
        .maximumFileBytes = 16 * 1024 * 1024,
        .maximumJSONDepth = 128,
        .maximumJSONValues = 300'000,
        .maximumNesting = 16,
        .maximumLayers = 10'000,
        .maximumShapes = 100'000,
        .maximumPicturePixels = std::min(ImageCache::ImageIO::DecodeLimits{}.maximumDecodedPixels,
                                         ImageCache::ImageIO::DecodeLimits{}.maximumDecodeBytes / 8),
        .maximumLoadBytes = 256 * 1024 * 1024,
        .maximumLoadSeconds = 1,
        .maximumParseSeconds = 1,
        // A frame takes rlottie a few milliseconds (the kit's own animations well under one at the
        // largest size it draws them, turned cards and pages up to about 20): a quarter of a second
        // is what a player may hold its thread for without looking stuck.
        .maximumFrameSeconds = 0.25,
        .maximumRendererBytes = 256 * 1024 * 1024,
        .largestDrawnPixels = 96 * 4,
    };

    // A named range of frames; `endFrame` is `startFrame` plus the marker's duration.
    struct Marker {
        std::string name;
        double startFrame = 0;
        double endFrame = 0;
        friend bool operator==(const Marker&, const Marker&) = default;
    };

    // Returns whether `name` may name an animation resource: not empty, no "/" and no "..".
    static bool isAcceptableResourceName(std::string_view name);
    // Returns whether `path` resolves (links and ".." followed) to a place inside the main bundle, the
    // kit's resource bundle or the caches folder.
    static bool isAcceptableFilePath(const std::filesystem::path& path);

    // Returns the animation "<name>.json" of `bundle` (its resource folder, no subfolder), through the
    // shared cache; none for a refused name or a missing or invalid file.
    static std::optional<VectorAnimation> named(std::string_view name, const Foundation::Bundle& bundle);
    // Returns the animation in the file at `path`, through the shared cache; none for a refused path
    // or a missing or invalid file.
    static std::optional<VectorAnimation> filepath(const std::filesystem::path& path);
    // Parses an animation from its JSON text; `key` identifies it in messages. None when invalid.
    static std::optional<VectorAnimation> fromJSON(std::string json, const std::string& key);

    // Returns the frames per second.
    double frameRate() const;
    // Returns the first frame (0).
    double startFrame() const { return 0; }
    // Returns the last frame.
    double endFrame() const;
    // Returns the play time from the first frame to the last, in seconds.
    double duration() const;
    // Returns the size the animation was designed at, in points.
    CoreGraphics::CGSize size() const;
    const std::vector<Marker>& markers() const;
    // Returns the marker named `name` (the first of that name), or none.
    std::optional<Marker> marker(std::string_view name) const;

    // Returns frame `frame` (rounded down and clamped to the animation's frames) drawn into a
    // transparent bitmap of `pixelWidth` × `pixelHeight`, aspect kept and centred. An empty size gives
    // an empty bitmap. A frame of an animation from outside that passes its CPU budget in the renderer
    // is left blank, with a warning once per size, and not drawn again at that size; one the renderer
    // could not draw for a cause not the animation's (the renderer ended from outside, none could be
    // started) is left blank this time and drawn the next.
    UIKit::UIImagePixels render(double frame, int pixelWidth, int pixelHeight) const;
    // Returns the frame `render` draws, or none when it is left blank for not being drawn.
    std::optional<UIKit::UIImagePixels> drawFrame(double frame, int pixelWidth, int pixelHeight) const;
    // Returns the frame `render` draws for `frame`.
    std::size_t renderedFrameIndex(double frame) const;

    // Returns whether the animation is drawn by the animation renderer (it came from outside).
    bool isDrawnOutside() const;

    // Returns whether both handles share one parsed animation.
    friend bool operator==(const VectorAnimation& l, const VectorAnimation& r) { return l.impl_ == r.impl_; }

    struct Impl;

private:
    explicit VectorAnimation(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<Impl> impl_;
};

// The shared cache of parsed animations, keyed by file path. Main-thread only.
class VectorAnimationCache {
public:
    static VectorAnimationCache& shared();
    // Returns the animation cached under `key`, or none.
    std::optional<VectorAnimation> animation(const std::string& key) const;
    void setAnimation(const VectorAnimation& animation, const std::string& key);
    // Forgets every animation (the handles already given out stay valid).
    void clear();
    std::size_t count() const;

private:
    VectorAnimationCache() = default;
    struct Entry {
        std::string key;
        VectorAnimation animation;
    };
    std::vector<Entry> entries_;
};

}  // namespace VurizUI
