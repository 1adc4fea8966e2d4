// What the kit and its vector renderer program say to each other (see VectorRenderer.h). The kit
// starts the program with what the documents it will be given may need of the system (its
// arguments); once the program has set that up and taken its rights away it says it is ready. Then,
// one document after another, the kit writes a request and the document's bytes to the socket that
// is the program's standard input and output, and reads a reply and the pixels drawn. Between two
// documents the kit may write a rest request alone (no document follows): the program gives the
// memory its documents left back to the system, and answers nothing. The program ends when the kit
// closes its end between two documents. Numbers are in the machine's own order
// and layout: both ends are built together.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace UIKit::image::renderer {

// The program's file name, in the app's Helpers folder (or beside a program of the build tree).
inline constexpr std::string_view kProgramName = "VurizVectorRenderer";

inline constexpr std::uint32_t kReadyMagic = 0x5256'5a52;    // "RZVR"
inline constexpr std::uint32_t kRequestMagic = 0x5256'5a56;  // "VZVR"
inline constexpr std::uint32_t kReplyMagic = 0x5256'5a76;
inline constexpr std::uint32_t kRestMagic = 0x5256'5a54;  // "TZVR"

// The program's arguments:
//   VurizVectorRenderer --address-space BYTES --cpu-seconds N [--fonts] [--pictures]
// its address space and CPU time over all its documents, and what it sets up of the system.
inline constexpr std::string_view kAddressSpaceArgument = "--address-space";
inline constexpr std::string_view kCpuSecondsArgument = "--cpu-seconds";
inline constexpr std::string_view kFontsArgument = "--fonts";
inline constexpr std::string_view kPicturesArgument = "--pictures";

// Exit statuses of the program besides 0 (the kit closed its end between two documents).
inline constexpr int kExitUsage = 64;     // arguments or a request it does not take
inline constexpr int kExitSandbox = 65;   // it could not take away its own rights
inline constexpr int kExitTransfer = 66;  // a request or a reply did not pass whole

// What drawing a document may need of the system, which the program sets up before it takes its
// rights away: fonts for text, the picture loaders for pictures embedded as data.
struct Needs {
    bool fonts = false;
    bool pictures = false;
    // Returns whether a program set up for these can draw what `other` needs.
    bool cover(const Needs& other) const { return (fonts || !other.fonts) && (pictures || !other.pictures); }
    friend bool operator==(const Needs&, const Needs&) = default;
};

// Returns what drawing the document may need, from its bytes alone (no library reads them for this):
// text needs an element named text, written out or brought in by an entity, or a document it embeds
// as data; pictures are embedded as data. A document in UTF-16 or UTF-32 (bytes that hold a NUL)
// spells none of these in single bytes, and may need both. Fonts cost a program most of its start
// (fontconfig reads its whole configuration), and most icons draw no text.
inline Needs needsOf(std::span<const std::uint8_t> document) {
    const auto holds = [&](std::string_view text) {
        return std::search(document.begin(), document.end(), text.begin(), text.end(),
                           [](std::uint8_t a, char b) { return std::tolower(a) == b; }) != document.end();
    };
    const bool wide = std::find(document.begin(), document.end(), 0) != document.end();
    const bool embeds = wide || holds("data:");
    return {.fonts = embeds || holds("text") || holds("&"), .pictures = embeds};
}

// What the program writes once it is ready for documents.
struct Ready {
    std::uint32_t magic = kReadyMagic;
};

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
    failed = 4,        // the renderer failed to draw it, or was not set up for what it needs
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

static_assert(std::is_trivially_copyable_v<Ready> && std::is_trivially_copyable_v<Request> &&
              std::is_trivially_copyable_v<Reply>);

// Returns the bytes of a rest request.
inline std::span<const std::uint8_t> restRequest() {
    static constexpr Request rest{.magic = kRestMagic};
    return {reinterpret_cast<const std::uint8_t*>(&rest), sizeof rest};
}

}  // namespace UIKit::image::renderer
