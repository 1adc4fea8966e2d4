// Private helpers around libpng: walking a PNG's chunks before any library sees them, reading its
// header without decoding, and streaming its rows into a reduced bitmap.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "DecodeBudget.h"
#include "UIKit/ImageDecoding.h"

namespace UIKit::ImageDecoding::detail {

// Returns whether the data is a PNG whose chunks, up to its first image data, each lie wholly within
// the data: a chunk declaring more bytes than the file holds is refused before libpng reads it
// (libpng allocates a text or palette chunk's declared length before reading it). Walked without a
// library, in time linear in the number of chunks.
bool pngChunksFit(std::span<const std::uint8_t> data);

// Returns the PNG with only the chunks that make its pixels (its signature, header, palette,
// transparency and image data, then an end), for a decoder that reads and keeps every chunk it is
// given; none when `pngChunksFit` refuses the data. Each chunk is handed over whole, its check
// included; chunks that follow one another are one piece.
std::optional<DataPieces> pngPixelChunks(std::span<const std::uint8_t> data);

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

}  // namespace UIKit::ImageDecoding::detail
