// What the kit and its vector renderer program say to each other (see VectorRenderer.h): the kit
// writes one request and the document's bytes to the socket that is the program's standard input
// and output, and reads one reply and the pixels drawn. Numbers are in the machine's own order and
// layout: both ends are built together.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace UIKit::image::renderer {

// The program's file name, in the app's Helpers folder (or beside a program of the build tree).
inline constexpr std::string_view kProgramName = "VurizVectorRenderer";

inline constexpr std::uint32_t kRequestMagic = 0x5256'5a56;  // "VZVR"
inline constexpr std::uint32_t kReplyMagic = 0x5256'5a76;

// Exit statuses of the program besides 0 (a reply was written, whatever its outcome).
inline constexpr int kExitUsage = 64;     // arguments it does not take
inline constexpr int kExitSandbox = 65;   // it could not take away its own rights
inline constexpr int kExitTransfer = 66;  // the request or the reply did not pass whole

struct Request {
    std::uint32_t magic = kRequestMagic;
    // The bitmap the document is stretched to, as a bitmap is scaled; 0 × 0 for the document's own
    // size (each side rounded up), which must keep within `maximumSide` and `maximumPixels`; −1 × −1
    // for no drawing, only the size.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The part of the bitmap drawn and handed back; empty for all of it.
    std::int32_t partX = 0;
    std::int32_t partY = 0;
    std::int32_t partWidth = 0;
    std::int32_t partHeight = 0;
    std::int32_t maximumSide = 0;
    std::int64_t maximumPixels = 0;
    // The document's bytes, which follow.
    std::uint64_t documentBytes = 0;
};

enum class Outcome : std::int32_t {
    drawn = 0,         // the pixels follow
    sized = 1,         // only the size was asked for
    notADocument = 2,  // no SVG document, or one without a size of its own
    tooLarge = 3,      // its own size passes the bounds asked for
    failed = 4,        // the renderer failed to draw it
};

struct Reply {
    std::uint32_t magic = kReplyMagic;
    Outcome outcome = Outcome::failed;
    // The document's own size in CSS pixels.
    double documentWidth = 0;
    double documentHeight = 0;
    // The pixels that follow: width × height premultiplied ARGB32 words, rows without padding.
    std::int32_t width = 0;
    std::int32_t height = 0;
};

static_assert(std::is_trivially_copyable_v<Request> && std::is_trivially_copyable_v<Reply>);

}  // namespace UIKit::image::renderer
