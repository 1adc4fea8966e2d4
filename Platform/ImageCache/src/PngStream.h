// Private helpers around libpng: reading a PNG's header without decoding, and streaming its rows
// into a reduced bitmap.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "ImageCache/ImageIO.h"

namespace ImageCache::ImageIO::detail {

// What a PNG's header says.
struct PngHeader {
    int width = 0;
    int height = 0;
    bool interlaced = false;  // rows arrive in passes: a decoder holds the whole picture
};

// Returns the header of a PNG, read through its chunks up to the first image data (in time linear
// in the bytes before it); none when the data is no PNG or is damaged before its image data.
std::optional<PngHeader> readPngHeader(std::span<const std::uint8_t> data);

// The bytes the row stream holds beside its output for a source `width` pixels wide and a target
// `targetWidth` pixels wide: libpng's rows and the sums of one target row.
std::int64_t pngStreamWorkingBytes(std::int64_t width, std::int64_t targetWidth);

// Outcome of streaming a PNG's rows into a reduced bitmap.
enum class PngStreamResult {
    done,        // `out` holds the bitmap
    interlaced,  // the file is interlaced: rows do not arrive in order, decode another way
    failed,      // not a readable PNG
};

// Streams the PNG's rows into an area-averaged bitmap of `width` × `height`, holding one source row
// at a time.
PngStreamResult streamPng(std::span<const std::uint8_t> data, int width, int height, UIKit::UIImagePixels& out,
                          DecodeReport* report);

}  // namespace ImageCache::ImageIO::detail
