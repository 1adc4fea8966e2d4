// Reads a vector animation file once into a JSON tree, checks what that tree holds by what the
// renderer builds from it (a cheap check that refuses blatant files before any other work), and
// writes it back as the canonical text the renderer is given (private to the kit; the fuzz targets
// use it too).
//
// The canonical text is the tree itself: every key once (of a key given twice the later value, in
// the earlier place), asset ids as text, numbers as the shortest decimal that reads back to the same
// value, and every picture embedded. The renderer reads keys in the order the file gives them, so
// the order is kept. Strings holding NUL are refused: the renderer reads strings as C strings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "VurizUI/UIKitViews/VectorAnimation.h"

namespace VurizUI::detail {

enum class VectorAnimationFault : std::uint8_t {
    none,
    notAnAnimation,          // not JSON, not an object with a list of layers, or a field of the wrong type
    tooLarge,                // nested deeper or holding more values than the JSON limits allow
    textWithNul,             // a key or a string holds NUL
    duplicateAssetId,        // two assets share an id
    imageOutsideFolder,      // a picture file named by an absolute path or one that climbs with ".."
    undecodablePicture,      // an embedded picture that is not base64 or whose header does not read
    picturesTooLarge,        // the pictures hold more pixels than the limit
    precompositionCycle,     // a precomposition shows itself, directly or through others
    precompositionsTooDeep,  // precompositions nest deeper than the limit
    tooManyLayers,           // the layers built pass the limit
    tooManyShapes,           // the shape items built pass the limit
};

// Returns the text of `fault` for a log message ("holds too many layers").
std::string_view describe(VectorAnimationFault fault);

// What the renderer builds from an animation, as the check counts it.
struct VectorAnimationWeight {
    std::uint64_t nesting = 0;
    std::uint64_t layers = 0;
    std::uint64_t shapes = 0;
    std::int64_t picturePixels = 0;
};

struct CanonicalVectorAnimation {
    VectorAnimationFault fault = VectorAnimationFault::none;
    VectorAnimationWeight weight;  // when `fault` is none
    std::string json;              // the canonical text; empty unless `fault` is none
};

// Reads the animation `json` and returns its canonical text, or why it is refused by `limits`.
// Picture files are read from `folder` (their names joined to it must stay inside it), at most
// `limits.maximumFileBytes` each, and embedded; without a folder, or when a file does not read,
// the picture is left empty, as the renderer leaves one whose file is missing.
CanonicalVectorAnimation canonicalVectorAnimation(std::string_view json,
                                                  const std::optional<std::filesystem::path>& folder,
                                                  const VectorAnimation::Limits& limits = VectorAnimation::limits);

}  // namespace VurizUI::detail
