// UIImage: a shared, immutable image — decoded pixels (PNG, JPEG, WebP) or a vector document (SVG) —
// with its size in points, its scale and its rendering mode.
//
// `UIImage` is a cheap handle: copies share the image, `isIdentical` and `==` compare identity (as
// the platform's images do), and `withRenderingMode` makes a new image that shares the pixels.
// Decoding failures give no image (std::nullopt), never a crash. Bitmaps are kept upright (an
// embedded orientation is applied when decoding). Pixels are premultiplied ARGB32 in native byte
// order (the layout cairo draws from). Safe to copy and read on any thread.
//   auto image = UIImage::named("streak", bundlePath);   // asset catalogue or loose file
//   UIImagePixels px = image->rasterized(48, 48);          // draws SVG or scales a bitmap
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/UITraitCollection.h"

namespace Foundation {
class Bundle;
}

namespace UIKit {

// How an image is drawn.
enum class UIImageRenderingMode {
    automatic,       // as the context decides (symbols and template assets tint, others draw as they are)
    alwaysOriginal,  // always the image's own colours
    alwaysTemplate,  // always a mask tinted with the current tint colour
};

// A bitmap: premultiplied ARGB32, native byte order, rows of `width` pixels without padding.
struct UIImagePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    // Straight (not premultiplied) 8-bit components of one pixel.
    struct RGBA8 {
        std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
        friend bool operator==(const RGBA8&, const RGBA8&) = default;
    };

    // Returns a transparent bitmap of the given size (a negative size counts as 0).
    static UIImagePixels transparent(int width, int height);
    // Returns the pixel at (x, y) un-premultiplied; transparent black outside the bitmap.
    RGBA8 colorAt(int x, int y) const;
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// A rectangle of whole pixels in a bitmap.
struct UIImagePixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const UIImagePixelRect&, const UIImagePixelRect&) = default;
};

// Returns `height` rows of `width` premultiplied ARGB32 pixels (native byte order, as cairo's image
// surfaces hold them), each row starting `stride` bytes after the one before, as PNG data: 8-bit
// RGBA with straight alpha, each component rounded as cairo's own PNG writer rounds it. Written
// fast (light compression, no row filters), since pictures are encoded once per request; nothing
// for an empty size or a stride shorter than a row.
std::optional<std::vector<std::uint8_t>> encodePNG(const std::uint8_t* rows, int width, int height, std::size_t stride);

namespace detail {
struct ImageObject;
}

class UIImage {
public:
    // Makes an empty image: size zero, no pixels.
    UIImage();
    // Makes an image from a bitmap at `scale` pixels per point (scale ≤ 0 counts as 1).
    UIImage(UIImagePixels pixels, double scale, UIImageRenderingMode mode = UIImageRenderingMode::automatic);

    // Decodes PNG, JPEG, GIF or WebP data (the first frame, upright, within the decode budget judged
    // from its header: see UIKit/ImageDecoding.h), or takes an SVG document as a vector image;
    // nothing when the data cannot be decoded or passes the budget. `scale` sets pixels per point for
    // bitmaps. The data is taken as coming from outside the app (see `fromSVGData`).
    static std::optional<UIImage> fromData(std::span<const std::uint8_t> data, double scale = 1);
    // Returns the SVG document in the data, from outside the app, as a vector image at the size it
    // declares; nothing for data that is no SVG document (it is never decoded as a bitmap), does not
    // parse or declares no size. The document is read and drawn by the renderer's own process, within
    // the default decode limits (UIKit/ImageDecoding.h: a drawing past them, or one whose renderer
    // fails, is an empty bitmap); nothing outside the document is followed. The image keeps what it
    // was drawn as: a later rasterization of the same size (and part) is not drawn again. A failure
    // is kept only where the document caused it (it passes the limits, or its renderer failed on it
    // or crashed drawing it); one that came from elsewhere (a renderer ended from outside, stopped,
    // or none to be had) is drawn again at the next rasterization. Its size is asked once more when
    // the first answer failed for a cause that is not the document's.
    static std::optional<UIImage> fromSVGData(std::span<const std::uint8_t> data);
    // Reads and decodes a file as data from outside (`fromData`); a name ending in "@2x" or "@3x"
    // before the extension sets the scale.
    static std::optional<UIImage> contentsOfFile(const std::filesystem::path& path);
    // Returns the image `name` of the resource bundle at `bundlePath`: the image set of that name in
    // its `Assets` catalogue (a vector variant first, else the bitmap whose scale is closest to the
    // trait collection's display scale, 1 when unspecified; the set's rendering intent becomes the
    // rendering mode, and a set for left-to-right reading flips in right-to-left layouts), else a loose file "<name>.png" (or "@2x"/"@3x", ".jpg", ".webp", ".svg") in the
    // bundle folder. Nothing when neither exists or decodes. The bundle is the app's own: its SVG
    // documents are drawn in process. A catalogue image is decoded once and given again (the identical
    // image) while its set's Contents.json and its file stay as they were, within `namedImagesKeptBytes`
    // of pixels and documents for all bundles (the least recently asked for given up first; a larger
    // image is decoded anew each time).
    static constexpr std::size_t namedImagesKeptBytes = 32 * 1024 * 1024;
    static std::optional<UIImage> named(std::string_view name, const std::filesystem::path& bundlePath,
                                        const UITraitCollection* traits = nullptr);
    // As above, in `bundle`'s resource folder.
    static std::optional<UIImage> named(std::string_view name, const Foundation::Bundle& bundle,
                                        const UITraitCollection* traits = nullptr);

    // Returns the system symbol image `name` ("photo"), a vector image 1.2 × the body text size
    // square; nothing when there is no symbol of that name. A symbol has no colours of its own: it
    // is always drawn as a template, in the tint (foreground) colour of the view that shows it.
    static std::optional<UIImage> systemImageNamed(std::string_view name);

    // Returns the size in points (pixels divided by the scale; a vector image's own size).
    CoreGraphics::CGSize size() const;
    // Returns pixels per point (1 for vector images).
    double scale() const;
    UIImageRenderingMode renderingMode() const;
    // Returns whether the image is a vector document or a symbol (drawn sharp at any size).
    bool isVector() const;
    // Returns whether the image is a system symbol (see `systemImageNamed`).
    bool isSymbolImage() const;
    // Returns whether the image has neither pixels nor a document (the empty image).
    bool isEmpty() const;
    // Returns the decoded bitmap; null for vector and empty images.
    const UIImagePixels* pixels() const;
    // Returns the image drawn into a bitmap of the given pixel size: a vector document rendered at
    // that size, a bitmap scaled with smooth filtering. An empty image or size gives an empty bitmap.
    UIImagePixels rasterized(int pixelWidth, int pixelHeight) const;
    // Returns the part `part` of what `rasterized` returns for the given size, in a bitmap of the
    // part's size; a vector document draws only that part, its antialiased edges within a few levels
    // of the whole's and the pixels along the part's own edges shaded as a cut (take a pixel more on
    // each side than will show). Empty for a part that is not inside the bitmap.
    UIImagePixels rasterizedPart(int pixelWidth, int pixelHeight, const UIImagePixelRect& part) const;
    // Returns the image as PNG data (vector images rasterized at their size × scale); nothing for
    // the empty image.
    std::optional<std::vector<std::uint8_t>> pngData() const;

    // Returns a new image with the same content and another rendering mode.
    UIImage withRenderingMode(UIImageRenderingMode mode) const;
    // Returns whether the image is drawn mirrored in a right-to-left layout (a directional arrow or
    // chevron); an image set marked for left-to-right reading is.
    bool flipsForRightToLeftLayoutDirection() const;
    // Returns a new image with the same content that is drawn mirrored in a right-to-left layout.
    UIImage imageFlippedForRightToLeftLayoutDirection() const;

    // Returns whether both handles hold the same image object.
    bool isIdentical(const UIImage& other) const { return object_ == other.object_; }
    const void* objectIdentifier() const { return object_.get(); }
    friend bool operator==(const UIImage& l, const UIImage& r) { return l.isIdentical(r); }

private:
    explicit UIImage(std::shared_ptr<const detail::ImageObject> object) : object_(std::move(object)) {}
    // As `fromData`, for a file of the app's own bundle.
    static std::optional<UIImage> fromBundleData(std::span<const std::uint8_t> data, double scale);
    UIImagePixels drawnFromOutside(int pixelWidth, int pixelHeight, const std::optional<UIImagePixelRect>& part) const;
    std::shared_ptr<const detail::ImageObject> object_;
};

}  // namespace UIKit

template <>
struct std::hash<UIKit::UIImage> {
    std::size_t operator()(const UIKit::UIImage& image) const noexcept {
        return std::hash<const void*>{}(image.objectIdentifier());
    }
};
