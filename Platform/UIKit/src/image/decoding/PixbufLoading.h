// Private helpers around gdk-pixbuf's loaders, which decode what the other decoders do not: GIF
// and interlaced PNG.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "DecodeBudget.h"
#include "UIKit/ImageDecoding.h"

namespace UIKit::ImageDecoding::detail {

// Decodes the first frame with a gdk-pixbuf loader, at `target` (stored orientation) when given,
// else at full size; applies the EXIF orientation. Records the decoder's buffer in `report`.
std::optional<UIKit::UIImagePixels> loadWithPixbuf(std::span<const std::uint8_t> data,
                                                   std::optional<std::pair<int, int>> target, DecodeReport* report);

// As above, with the size chosen by `choose` once the decoder has read the header, so that the header
// is read once.
std::optional<UIKit::UIImagePixels> loadWithPixbuf(std::span<const std::uint8_t> data, const TargetChooser& choose,
                                                   DecodeReport* report);

// The first frame of a GIF, the only one its decoder is given.
struct GifFrame {
    std::int64_t width = 0;  // a decoder unpacks the frame's colour indexes whole, wherever it lies
    std::int64_t height = 0;
    bool keepsWhatItCovers = false;  // disposed by restoring what was under it: the decoder copies that first
    std::size_t dataBytes = 0;       // its compressed data, which the decoder copies
};

// What a GIF says of itself, read from its blocks without decoding a frame.
struct GifHeader {
    int screenWidth = 0;  // the logical screen, which a decoder draws every frame onto
    int screenHeight = 0;
    std::int64_t frames = 0;
    std::optional<GifFrame> first;  // none when the data holds no whole frame
};

// Returns the GIF's header and frames; none when the data is no GIF or holds no logical screen.
// Blocks are walked to the trailer or the end of the data, each skipped by its length; a byte that
// starts no block ends the walk.
std::optional<GifHeader> readGifHeader(std::span<const std::uint8_t> data);

// Returns the GIF as its decoder is given it: the screen and its colour table, the graphic control
// of the first frame, that frame, and the trailer; every other block (comments, applications, the
// frames after the first) is left out, so the decoder holds and does nothing beyond what the header
// weighed. None when the data holds no whole frame.
std::optional<DataPieces> gifFirstFrame(std::span<const std::uint8_t> data);

}  // namespace UIKit::ImageDecoding::detail
