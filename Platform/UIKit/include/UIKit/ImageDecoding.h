// ImageDecoding: reading image headers, decoding, downsampling on decode and rendering SVG
// documents: the one decoder of pictures, which `UIImage::fromData` and the image pipeline
// (ImageCache/ImageIO.h) share.
//
// PNG is downsampled while its rows stream through libpng, JPEG through libjpeg's own reduced-size
// decoding, WebP through libwebp's scaling decoder; gdk-pixbuf decodes GIF and interlaced PNG. A
// large image is never held at full resolution when a thumbnail is asked for, unless its decoder
// must hold it (a lossless WebP frame, a GIF's logical screen, an interlaced PNG). Every
// bitmap comes back upright (the EXIF orientation is applied) at scale `scale`. Data from outside is
// untrusted: each decode has a budget (`DecodeLimits`), and what the decoder will hold and read is
// judged from the header before any pixel is decoded; past the budget the decode is refused (none).
// No library sees a header before a walk over the bytes present bounds what it allocates from it.
// Headers are read without decoding, in time linear in the data, once per picture (`ImageSource`);
// a JPEG's scans are weighed with its header, and a file whose scans do more work than writers'
// files could over as many coefficients as its decode may hold is refused. Decodes on several
// threads together keep to `processDecodeBytes`: one waits for room while others run, until its
// caller's load is cancelled (then it is refused as a picture past the budget is); a JPEG decode at
// work stops at the cancellation too. Only SVG documents are rendered as vectors, in a process of
// their own (see `renderVector`). Thread-safe.
//   auto size = UIKit::ImageDecoding::readProperties(bytes);   // stored size and orientation
//   auto thumb = UIKit::ImageDecoding::downsample(bytes, 400);  // longer side at most 400 pixels
//   UIKit::ImageDecoding::ImageSource source(bytes);           // the header read once for both
//   if (source.properties()) thumb = source.downsample(400);
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "UIKit/UIImage.h"

namespace Dispatch {
class CancellationToken;
}

namespace UIKit::ImageDecoding {

// The bytes the process's decodes hold together: a decode that would take those running past it
// waits until they end.
inline constexpr std::int64_t processDecodeBytes = 96 * 1024 * 1024;

// What an image's header says.
struct ImageProperties {
    int pixelWidth = 0;  // as stored, before the orientation is applied
    int pixelHeight = 0;
    std::optional<std::uint32_t> orientation;  // EXIF orientation 1–8, when the file carries one
    std::string format;                        // the decoder's format name ("png", "jpeg", "gif", ...)
    friend bool operator==(const ImageProperties&, const ImageProperties&) = default;
};

// The most a decode may allocate and read.
struct DecodeLimits {
    // Pixels of the largest bitmap a decoder may hold (full decodes and decoders that cannot reduce).
    std::int64_t maximumDecodedPixels = 40'000'000;
    // Bytes a decoder may hold at once for one decode: every bitmap it makes or hands over, the canvas
    // of a decoder that keeps it whole, a progressive JPEG's coefficients. Enough for a 12-megapixel
    // photo decoded whole, or a progressive one of 4000 × 3000 with its colour at full resolution.
    std::int64_t maximumDecodeBytes = processDecodeBytes;
    // Pixels of the stored picture one decode may read, however small its result: the decoder's work.
    std::int64_t maximumSourcePixels = 120'000'000;
    // Largest side and area of an SVG document rendered at its own size.
    int maximumVectorSide = 4096;
    std::int64_t maximumVectorPixels = 16'777'216;
    // An SVG document from outside is rendered in a renderer process, which stops drawing it past
    // these: the process's address space (the renderer's libraries, fonts and threads take about
    // 80 MB of it; a document's text in CJK and emoji fonts about 150 MB), and the CPU time the
    // document takes there, its threads' together (what about 1.5 s of an idle machine buys: a busy
    // machine takes longer to give it, and the document is drawn all the same). Both are held
    // within the program's own hard limits.
    std::int64_t maximumVectorRendererBytes = 256 * 1024 * 1024;
    double maximumVectorCPUSeconds = 1.5;
    // The longest an SVG document's render is waited for, from the call: for a free renderer, for
    // its drawing and for room for its bitmap. The caller's cancellation (at its own deadline) ends
    // the wait sooner; this bounds a caller without one, and a renderer that is stuck without
    // working. Long enough that a busy machine alone never reaches it.
    double maximumVectorWaitSeconds = 30;
    // The caller's load, when it can be cancelled (at its deadline): a decode waiting for room among
    // the process's decodes then gives up, with no image, and a JPEG decode at work stops. Not owned;
    // it outlives the call.
    const Dispatch::CancellationToken* cancellation = nullptr;
    // Counts the caller's decodes at work: admitted among the process's decodes and not yet done
    // (a decode waiting for room is not at work). A caller that cancels its load can tell by it
    // whether the picture's own work was cut, rather than its wait for others. Not owned.
    std::atomic<int>* decodesAtWork = nullptr;
};

// What a decode did, for measurements and tests.
struct DecodeReport {
    // The largest pixel buffer of the decode: every buffer of the row-streaming PNG path; for the
    // other decoders, the bitmap they hand over.
    std::size_t largestBufferBytes = 0;
};

// A picture's header, read once when the source is made, in time linear in the data and without
// decoding a pixel: its properties, and what decoding it would hold and do. Its decodes are judged
// from that reading and never read the header again (the decoder itself reads what it decodes).
// The data is not copied: it must outlive the source.
class ImageSource {
public:
    explicit ImageSource(std::span<const std::uint8_t> data);

    // The header's facts; none for data no raster decoder takes, vector documents (SVG) among them.
    const std::optional<ImageProperties>& properties() const { return properties_; }
    // As `ImageDecoding::decode`, `downsample` and `isAnimated` of the source's data.
    std::optional<UIKit::UIImage> decode(double scale = 1, const DecodeLimits& limits = {},
                                         DecodeReport* report = nullptr) const;
    std::optional<UIKit::UIImage> downsample(double maximumPixelSize, double scale = 1, const DecodeLimits& limits = {},
                                             DecodeReport* report = nullptr) const;
    bool isAnimated() const;

    struct Header;  // what each format's header walk found

private:
    std::span<const std::uint8_t> data_;
    std::shared_ptr<const Header> header_;
    std::optional<ImageProperties> properties_;
};

// Returns the header facts of raster data without decoding its pixels (a JPEG's orientation comes
// from its EXIF segment); none for undecodable data and for vector documents (SVG).
std::optional<ImageProperties> readProperties(std::span<const std::uint8_t> data);

// Decodes the first frame at full size, upright; none when undecodable, a vector document, larger
// than `limits.maximumDecodedPixels`, or when the decoder would pass the limits' bytes or pixels.
std::optional<UIKit::UIImage> decode(std::span<const std::uint8_t> data, double scale = 1,
                                     const DecodeLimits& limits = {}, DecodeReport* report = nullptr);

// Returns the upright thumbnail of the first frame whose longer side is at most `maximumPixelSize`
// (the aspect ratio kept, the shorter side rounded to nearest, never enlarged), at `scale`. None
// when `maximumPixelSize` is below 1, the data is undecodable or vector, or the decoder would need
// more than the limits allow.
std::optional<UIKit::UIImage> downsample(std::span<const std::uint8_t> data, double maximumPixelSize, double scale = 1,
                                         const DecodeLimits& limits = {}, DecodeReport* report = nullptr);

// Returns the pixel size `downsample` gives for an upright source of `width` × `height`.
std::pair<int, int> thumbnailSize(int width, int height, double maximumPixelSize);

// Returns whether the data holds more than one frame (an animated GIF or WebP), read from the
// container or the GIF's blocks without decoding.
bool isAnimated(std::span<const std::uint8_t> data, const DecodeLimits& limits = {});

// Renders an SVG document from outside at the size it declares (one pixel per unit, scale 1), in a
// renderer process that has no files but the fonts and no network, and stops drawing it past the
// limits' address space and CPU time, at their cancellation or at their longest wait. The renderer
// is given the document without any reference to what lies outside it (a file, a URL, a style
// sheet's import): what it embeds as data (pictures, fonts) it decodes within those limits. A
// renderer draws documents one after another, and is kept for the next while the program renders
// them. None when the data is not an SVG document, does not parse, declares no size, passes the
// vector limits, or the renderer fails, crashes, passes a limit or is stopped: the program that
// asked goes on.
std::optional<UIKit::UIImage> renderVector(std::span<const std::uint8_t> data, const DecodeLimits& limits = {});

// Returns, when the program that renders SVG documents from outside is not installed (`renderVector`
// then draws none), the paths it was looked for at; none when it is installed.
std::optional<std::vector<std::string>> missingVectorRenderer();

// For tests: while the scope lives, renders start the renderer program at `program` instead of
// looking for it where it is installed (an empty path, or one that is no program: as if it were not
// installed, looked for where it would be, or at that path).
class ScopedVectorRendererProgram {
public:
    explicit ScopedVectorRendererProgram(std::string program);
    ~ScopedVectorRendererProgram();
    ScopedVectorRendererProgram(const ScopedVectorRendererProgram&) = delete;
    ScopedVectorRendererProgram& operator=(const ScopedVectorRendererProgram&) = delete;

private:
    std::optional<std::string> previous_;
};

// Ends the renderer processes kept for SVG documents that are not drawing one (they end by
// themselves once idle for a while, and with the program's background work); the next document
// starts one again. For a program that will draw no more documents for a while, or needs the memory.
void endIdleVectorRenderers();

}  // namespace UIKit::ImageDecoding
