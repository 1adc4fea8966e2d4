/*
 * Builds small animation JSON texts and PNG files in memory, then checks what
 * `canonicalVectorAnimation` and the `VectorAnimation` loaders make of them. The string helpers
 * nest: shapes go into a layer, layers into a chain of assets, PNG bytes through base64 into a
 * picture asset. From there the tests split into four kinds: files that must be refused with a
 * given fault, files whose weight must come out as an exact count, files whose rewritten JSON must
 * match to the character, and files that must draw. The tests share no state, so they can run in
 * any order; the tables hold one named case per row.
 */
#include "UIKitViews/VectorAnimationShape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport/TemporarySystemRoot.h"
#include "UIKit/UIImage.h"
#include "VurizUI/UIKitViews/VectorAnimation.h"

namespace VurizUI::detail {
namespace {

// An object left open, with a trailing comma: the caller must append at least one more key and the
// closing brace, or the text is not JSON. At 30 frames a second the ten frames last a third of a
// second.
constexpr const char* kVectorAnimationHeader = R"({"v":"5.5.2","fr":30,"ip":0,"op":10,"w":10,"h":10,)";

// A layer showing the asset `id`, with `fields` added.
std::string vectorAnimationReference(const std::string& id, const std::string& fields = "") {
    // Both arguments are pasted in unescaped. `fields` must therefore begin with a comma, and an
    // `id` holding a backslash escape reaches the JSON reader as that escape, which the NUL case
    // relies on.
    return R"({"ty":0,"refId":")" + id + R"(","ip":0,"op":10,"st":0,"w":10,"h":10,"ks":{})" + fields + "}";
}

// A shape layer holding `items`.
std::string vectorAnimationShapeLayer(const std::string& items) {
    // `items` is a comma-separated list without brackets, so it may join several generated pieces;
    // an empty one gives a layer with no shapes.
    return R"({"ty":4,"ip":0,"op":10,"st":0,"ks":{},"shapes":[)" + items + "]}";
}

// Returns bare list items, with a comma before each but the first and none at the end, so a caller
// adding more must write the joining comma itself. A count of zero gives an empty string.
std::string vectorAnimationRectangles(int count) {
    std::string items;
    for (int i = 0; i < count; ++i) {
        items +=
            std::string(i ? "," : "") + R"({"ty":"rc","p":{"a":0,"k":[5,5]},"s":{"a":0,"k":[4,4]},"r":{"a":0,"k":0}})";
    }
    return items;
}

// An animation whose own layer shows "0", where asset i holds `copies` layers showing asset i+1
// (each with `fields`) up to asset `links`, which holds `last`. The layers inside are as small as
// the renderer takes them.
std::string vectorAnimationChain(int links, int copies, const std::string& fields, const std::string& last) {
    // There are `links` + 1 assets, "0" to `links`, and `last` is reached copies^links times. With
    // 11 links and 2 copies, counting every appearance of a layer gives 1 outermost layer, 2 + 4 +
    // … + 2,048 = 4,094 references and 2,048 copies of a one-layer `last`: 6,143 in all, from a
    // file of only 12 assets.
    std::string assets;
    for (int i = 0; i < links; ++i) {
        std::string layers;
        for (int c = 0; c < copies; ++c) {
            layers += std::string(c ? "," : "") + R"({"ty":0,"refId":")" + std::to_string(i + 1) + R"(","ks":{})" +
                      fields + "}";
        }
        assets += R"({"id":")" + std::to_string(i) + R"(","layers":[)" + layers + "]},";
    }
    // The last asset is written apart from the loop because it closes the list: the earlier ones
    // each end in a comma, which JSON does not allow after the final element.
    assets += R"({"id":")" + std::to_string(links) + R"(","layers":[)" + last + "]}";
    return std::string(kVectorAnimationHeader) + R"("assets":[)" + assets + R"(],"layers":[)" +
           vectorAnimationReference("0", fields) + "]}";
}

// The CRC-32 that PNG chunks carry, worked bit by bit from the low end. Without a correct one a
// decoder could reject a chunk for its checksum, and a test would no longer be about the sizes it
// declares.
std::uint32_t vectorAnimationCrc(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only when a one is shifted out.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers with the high byte first, whatever the machine's own order: 10 becomes
// the bytes 0, 0, 0, 10.
std::string vectorAnimationBigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16 & 0xff), static_cast<char>(value >> 8 & 0xff),
            static_cast<char>(value & 0xff)};
}

std::string vectorAnimationPngChunk(const std::string& type, const std::string& data) {
    // The length covers `data` alone while the CRC covers the type and the data, as PNG lays down;
    // an empty chunk therefore still takes 12 bytes.
    return vectorAnimationBigEndian(static_cast<std::uint32_t>(data.size())) + type + data +
           vectorAnimationBigEndian(vectorAnimationCrc(type + data));
}

// A PNG file declaring `width` × `height` RGBA pixels and holding none: its header says all a
// decoder will allocate.
std::string vectorAnimationPngHeader(std::uint32_t width, std::uint32_t height) {
    // The explicit lengths matter: the five header bytes include zeros, and a string built from
    // the literal alone would stop at the first of them, leaving the header chunk short.
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           vectorAnimationPngChunk("IHDR", vectorAnimationBigEndian(width) + vectorAnimationBigEndian(height) +
                                               std::string("\x08\x06\x00\x00\x00", 5)) +
           vectorAnimationPngChunk("IDAT", "") + vectorAnimationPngChunk("IEND", "");
}

// A whole PNG file of `width` × `height` opaque red pixels.
std::string vectorAnimationRedPng(int width, int height) {
    // The width is widened before multiplying so that the pixel count is worked out in `size_t`
    // and not in `int`. Each pixel is one 32-bit word with alpha in the top byte and red below it.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0xffff0000u);
    const auto png = UIKit::encodePNG(reinterpret_cast<const std::uint8_t*>(pixels.data()), width, height,
                                      static_cast<std::size_t>(width) * 4);
    // A failed encoding comes back as an empty string, so a test that needs real pixels has to
    // check for that before using the result.
    return png ? std::string(png->begin(), png->end()) : std::string();
}

// Takes three bytes at a time as one 24-bit group and writes it as four 6-bit characters. Bytes
// past the end count as zero, and empty input gives empty text.
std::string vectorAnimationBase64(const std::string& bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            group = group << 8 | (i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        // With n bytes left in the last group, n + 1 characters carry data and the rest are
        // padding. A lone "M" (77) makes the group 0x4D0000: k = 0 gives 19, "T"; k = 1 gives 16,
        // "Q"; k = 2 and 3 lie past the end, so the text is "TQ==".
        for (std::size_t k = 0; k < 4; ++k) text += i + k <= bytes.size() ? alphabet[group >> (18 - 6 * k) & 63] : '=';
    }
    return text;
}

// An animation showing the picture asset "img" whose fields are `asset`, at 10 × 10.
std::string vectorAnimationPicture(const std::string& asset) {
    // `asset` closes the asset object, so it needs neither a leading nor a trailing comma. The 10
    // × 10 written here is only what the JSON claims; the picture's own bytes may declare another
    // size.
    return std::string(kVectorAnimationHeader) + R"("assets":[{"id":"img","w":10,"h":10,)" + asset +
           R"(}],"layers":[{"ty":2,"refId":"img","ip":0,"op":10,"st":0,"ks":{}}]})";
}

std::string vectorAnimationEmbedded(const std::string& bytes) {
    // The address says PNG whatever `bytes` holds, which lets a case pass bytes that are no
    // picture.
    return vectorAnimationPicture(R"("e":1,"p":"data:image/png;base64,)" + vectorAnimationBase64(bytes) + R"(")");
}

// Costly files, made small: each is refused before the renderer builds anything.
TEST(VectorAnimationShape, RefusesWhatTheRendererWouldBuildPastTheLimits) {
    const std::string rectangle = vectorAnimationShapeLayer(vectorAnimationRectangles(1));
    // Several rows sit just past a row accepted in `CountsWhatTheRendererBuilds`: 16 links nest 17
    // assets where 16 are taken, and 2,048 copies of 1,000 rectangles make 2,048,000 shapes in a
    // layer count that is itself accepted. The two nested repeaters multiply to at least 400 × 400
    // = 160,000. The animated repeater starts at one copy, so looking at its first keyframe alone
    // would miss the million. In "shows_itself" asset 3 shows asset 1 again, closing the loop 1,
    // 2, 3, 1.
    const struct {
        const char* name;
        std::string json;
        VectorAnimationFault fault;
    } cases[] = {
        // A layer that is its own parent by index -1 is built all the same.
        {"own_parent_minus_one_doubling_20", vectorAnimationChain(20, 2, R"(,"ind":-1,"parent":-1)", rectangle),
         VectorAnimationFault::tooManyLayers},
        {"own_parent_minus_one_chain_17", vectorAnimationChain(16, 1, R"(,"ind":-1,"parent":-1)", rectangle),
         VectorAnimationFault::precompositionsTooDeep},
        {"own_parent_minus_one_doubling_12", vectorAnimationChain(12, 2, R"(,"ind":-1,"parent":-1)", rectangle),
         VectorAnimationFault::tooManyLayers},
        // The renderer reads ids as C strings: "1\u0000" would be "1".
        {"asset_id_with_nul",
         std::string(kVectorAnimationHeader) + R"("assets":[{"id":"1\u0000","layers":[]}],"layers":[]})",
         VectorAnimationFault::textWithNul},
        {"reference_with_nul",
         std::string(kVectorAnimationHeader) + R"("assets":[{"id":"1","layers":[]}],"layers":[)" +
             vectorAnimationReference(R"(1\u0000)") + "]}",
         VectorAnimationFault::textWithNul},
        // 2,048 copies of a layer of 1,000 rectangles within 6,143 layers.
        {"rectangles_1000_by_2048_copies",
         vectorAnimationChain(11, 2, "", vectorAnimationShapeLayer(vectorAnimationRectangles(1000))),
         VectorAnimationFault::tooManyShapes},
        {"repeater_of_a_million",
         std::string(kVectorAnimationHeader) + R"("layers":[)" +
             vectorAnimationShapeLayer(vectorAnimationRectangles(1) +
                                       R"(,{"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":)"
                                       R"({"a":0,"k":100}},{"ty":"rp","c":{"a":0,"k":1000000},)"
                                       R"("o":{"a":0,"k":0},"tr":{}})") +
             "]}",
         VectorAnimationFault::tooManyShapes},
        {"nested_repeaters_multiply",
         std::string(kVectorAnimationHeader) + R"("layers":[)" +
             vectorAnimationShapeLayer(vectorAnimationRectangles(1) + R"(,{"ty":"rp","c":{"a":0,"k":400}},)" +
                                       R"({"ty":"rp","c":{"a":0,"k":400}})") +
             "]}",
         VectorAnimationFault::tooManyShapes},
        {"repeater_copies_animated",
         std::string(kVectorAnimationHeader) + R"("layers":[)" +
             vectorAnimationShapeLayer(vectorAnimationRectangles(1) +
                                       R"(,{"ty":"rp","c":{"a":1,"k":[{"t":0,"s":[1],"e":[1000000]},{"t":10}]}})") +
             "]}",
         VectorAnimationFault::tooManyShapes},
        {"star_of_a_billion_points",
         std::string(kVectorAnimationHeader) + R"("layers":[)" +
             vectorAnimationShapeLayer(R"({"ty":"sr","sy":1,"pt":{"a":0,"k":1e9},"p":{"a":0,"k":[5,5]},)"
                                       R"("or":{"a":0,"k":4},"os":{"a":0,"k":0},"ir":{"a":0,"k":2},)"
                                       R"("is":{"a":0,"k":0},"r":{"a":0,"k":0}})") +
             "]}",
         VectorAnimationFault::tooManyShapes},
        {"picture_12000_by_12000", vectorAnimationEmbedded(vectorAnimationPngHeader(12'000, 12'000)),
         VectorAnimationFault::picturesTooLarge},
        {"pictures_together_too_large",
         std::string(kVectorAnimationHeader) + R"("assets":[)" + R"({"id":"a","e":1,"p":"data:image/png;base64,)" +
             vectorAnimationBase64(vectorAnimationPngHeader(3000, 3000)) + R"("},{"id":"b","e":1,"p":"data:;base64,)" +
             vectorAnimationBase64(vectorAnimationPngHeader(3000, 3000)) + R"("}],"layers":[]})",
         VectorAnimationFault::picturesTooLarge},
        {"picture_not_base64", vectorAnimationPicture(R"("e":1,"p":"data:image/png;base64,iVBOR w0K")"),
         VectorAnimationFault::undecodablePicture},
        {"picture_of_unknown_kind", vectorAnimationEmbedded("not a picture at all"),
         VectorAnimationFault::undecodablePicture},
        {"picture_outside_folder", vectorAnimationPicture(R"("u":"../../","p":"secret.png")"),
         VectorAnimationFault::imageOutsideFolder},
        {"picture_at_absolute_path", vectorAnimationPicture(R"("u":"","p":"/etc/secret.png")"),
         VectorAnimationFault::imageOutsideFolder},
        {"shows_itself", vectorAnimationChain(3, 1, "", vectorAnimationReference("1")),
         VectorAnimationFault::precompositionCycle},
        {"two_assets_one_id",
         std::string(kVectorAnimationHeader) + R"("assets":[{"id":"1","layers":[]},{"id":1,"layers":[]}],"layers":[]})",
         VectorAnimationFault::duplicateAssetId},
        {"json_too_deep",
         std::string(kVectorAnimationHeader) + R"("layers":[],"x":)" + std::string(200, '[') + std::string(200, ']') +
             "}",
         VectorAnimationFault::tooLarge},
        {"not_json", "{not json", VectorAnimationFault::notAnAnimation},
        {"no_layers", R"({"v":"5.5.2"})", VectorAnimationFault::notAnAnimation},
        {"reference_not_text", std::string(kVectorAnimationHeader) + R"("layers":[{"ty":0,"refId":1,"ks":{}}]})",
         VectorAnimationFault::notAnAnimation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No folder is given, so the two picture paths leading outside must be refused from their
        // text alone, before any file is looked for.
        EXPECT_EQ(canonicalVectorAnimation(c.json, std::nullopt).fault, c.fault);
        // The public loader must refuse the same text, so a fault found by the check cannot be
        // passed over on the way to the renderer.
        EXPECT_FALSE(VectorAnimation::fromJSON(c.json, c.name));
    }
}

// The renderer's decoder trusts the sizes a picture declares (a 10 × 10 PNG whose data chunk
// declares 1 GiB made it allocate 1 GiB), so it is handed the pixels our decoder read, as a PNG
// written here, never the bytes the file held.
TEST(VectorAnimationShape, HandsTheRendererPicturesItWroteItself) {
    // The sound picture goes first: if it were refused too, the refusal accepted below would prove
    // nothing about the altered one.
    EXPECT_EQ(canonicalVectorAnimation(vectorAnimationEmbedded(vectorAnimationRedPng(10, 10)), std::nullopt).fault,
              VectorAnimationFault::none);
    // The first 33 bytes are the 8-byte signature and the whole header chunk (4 length, 4 type, 13
    // data, 4 CRC). A data chunk follows that declares 1 << 30 bytes, 1 GiB, but brings only 40.
    const std::string hostile = vectorAnimationRedPng(10, 10).substr(0, 33) + vectorAnimationBigEndian(1u << 30) +
                                "IDAT" + std::string(40, 'x');
    const auto canonical = canonicalVectorAnimation(vectorAnimationEmbedded(hostile), std::nullopt);
    // Either outcome is accepted, since a decoder may give up on the cut-off data or keep what it
    // could read. What must hold is that, if the file is taken, the original bytes are gone from
    // the JSON and a newly written PNG stands in their place.
    if (canonical.fault == VectorAnimationFault::none) {
        EXPECT_EQ(canonical.json.find(vectorAnimationBase64(hostile)), std::string::npos);
        EXPECT_NE(canonical.json.find("data:image/png;base64,"), std::string::npos);
    } else {
        EXPECT_EQ(canonical.fault, VectorAnimationFault::undecodablePicture);
    }
}

// The renderer walks a chain by recursion and overflowed its stack; the check walks it without.
// A chain of 100,000 passes the values a file may hold; one of 30,000 stays within them.
TEST(VectorAnimationShape, RefusesALongChainWithoutRecursion) {
    const std::string layer = vectorAnimationShapeLayer(vectorAnimationRectangles(1));
    // The expected fault is the depth and not the size. Each link adds about nine JSON values,
    // some 270,000 here, so this also pins that a file of that many values is still read and
    // walked.
    EXPECT_EQ(canonicalVectorAnimation(vectorAnimationChain(30'000, 1, R"(,"ind":-1,"parent":-1)", layer), std::nullopt)
                  .fault,
              VectorAnimationFault::precompositionsTooDeep);
}

// The chain of 100,000 (a test of its own: each chain is seconds of reading under the sanitizers).
TEST(VectorAnimationShape, RefusesAChainOfTooManyValuesWithoutRecursion) {
    const std::string layer = vectorAnimationShapeLayer(vectorAnimationRectangles(1));
    // At about nine values a link this file holds some 900,000, so it must be stopped for its size
    // before its depth is ever the answer.
    EXPECT_EQ(
        canonicalVectorAnimation(vectorAnimationChain(100'000, 1, R"(,"ind":-1,"parent":-1)", layer), std::nullopt)
            .fault,
        VectorAnimationFault::tooLarge);
}

// Pins the exact weights, since a count that comes out too low would let a costly file through and
// one too high would refuse a fair one.
TEST(VectorAnimationShape, CountsWhatTheRendererBuilds) {
    const std::string rectangle = vectorAnimationShapeLayer(vectorAnimationRectangles(1));
    // The expected repeater counts fit one extra shape for each copy and one for the repeater
    // itself: (2 + 1) × 3 + 1, plus the rectangle after it, is 11, and (2 + 1) × 33,333 + 1 is
    // exactly 100,000. The path is its 3 vertices plus 1. In the image layer case `fields` repeats
    // the key "ty", and the later value, 2, wins, so even the outermost layer opens no asset. The
    // small picture weighs 100 × 30 = 3,000 by its own header, not the 10 × 10 its asset claims.
    const struct {
        const char* name;
        std::string json;
        VectorAnimationWeight weight;
    } cases[] = {
        {"nested_16_deep", vectorAnimationChain(15, 1, "", rectangle), {.nesting = 16, .layers = 17, .shapes = 1}},
        {"doubling_chain_of_11",
         vectorAnimationChain(11, 2, "", rectangle),
         {.nesting = 12, .layers = 6143, .shapes = 2048}},
        // Hidden layers, layers without a transform and layers their own parent count all the same.
        {"hidden_and_own_parent",
         vectorAnimationChain(3, 2, R"(,"hd":true,"ind":3,"parent":3)", rectangle),
         {.nesting = 4, .layers = 23, .shapes = 8}},
        // Only a layer of type 0 shows an asset.
        {"image_layers_show_nothing",
         vectorAnimationChain(3, 2, R"(,"ty":2)", rectangle),
         {.nesting = 0, .layers = 1, .shapes = 0}},
        {"repeater_holds_the_items_before_it",
         std::string(kVectorAnimationHeader) + R"("layers":[)" +
             vectorAnimationShapeLayer(vectorAnimationRectangles(2) + R"(,{"ty":"rp","c":{"a":0,"k":3}},)" +
                                       vectorAnimationRectangles(1)) +
             "]}",
         {.nesting = 0, .layers = 1, .shapes = 11}},
        {"repeater_just_within_the_limit",
         std::string(kVectorAnimationHeader) + R"("layers":[)" +
             vectorAnimationShapeLayer(vectorAnimationRectangles(2) + R"(,{"ty":"rp","c":{"a":0,"k":33333}})") + "]}",
         {.nesting = 0, .layers = 1, .shapes = 100'000}},
        {"path_counts_its_vertices",
         std::string(kVectorAnimationHeader) + R"("layers":[)" +
             vectorAnimationShapeLayer(R"({"ty":"sh","ks":{"a":0,"k":{"c":true,"v":[[0,0],[1,0],[1,1]],)"
                                       R"("i":[[0,0],[0,0],[0,0]],"o":[[0,0],[0,0],[0,0]]}}})") +
             "]}",
         {.nesting = 0, .layers = 1, .shapes = 4}},
        {"small_picture",
         vectorAnimationEmbedded(vectorAnimationRedPng(100, 30)),
         {.nesting = 0, .layers = 1, .shapes = 0, .picturePixels = 3000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto canonical = canonicalVectorAnimation(c.json, std::nullopt);
        // A refused file ends the whole test here, so the cases after it are not run; a wrong
        // weight below is reported and the loop goes on.
        ASSERT_EQ(canonical.fault, VectorAnimationFault::none);
        EXPECT_EQ(canonical.weight.nesting, c.weight.nesting);
        EXPECT_EQ(canonical.weight.layers, c.weight.layers);
        EXPECT_EQ(canonical.weight.shapes, c.weight.shapes);
        EXPECT_EQ(canonical.weight.picturePixels, c.weight.picturePixels);
    }
}

TEST(VectorAnimationShape, HandsTheRendererTheTreeItChecked) {
    // The texts are compared whole, so key order and the absence of spaces count too. A number
    // written with a point or an exponent keeps a decimal part, 1e2 becoming 100.0, while -0
    // becomes plain 0. The asset id 7 turns into the text "7", the same form a layer's "refId"
    // uses. A picture file loses its folder key "u" and gains "e":1, since its address is now
    // embedded data.
    const struct {
        const char* name;
        std::string json;
        std::string canonical;
    } cases[] = {
        // Of a key given twice the later value counts, in the earlier place; order is kept.
        {"one_layers_per_asset",
         R"({"v":"5","assets":[{"id":"a","layers":[{"ty":3}],"nm":"x","layers":[]}],"layers":[],"w":1})",
         R"({"v":"5","assets":[{"id":"a","layers":[],"nm":"x"}],"layers":[],"w":1})"},
        {"number_id_as_text", R"({"assets":[{"id":7,"layers":[]}],"layers":[{"ty":0,"refId":"7","ks":{}}]})",
         R"({"assets":[{"id":"7","layers":[]}],"layers":[{"ty":0,"refId":"7","ks":{}}]})"},
        {"numbers_as_decimal", R"({"layers":[],"fr":29.970000,"ip":0E0,"op":1e2,"w":-0,"h":1.5e-3})",
         R"({"layers":[],"fr":29.97,"ip":0.0,"op":100.0,"w":0,"h":0.0015})"},
        {"escapes_and_text", R"({"layers":[],"nm":"caf\u00e9 \"q\" \/"})", R"({"layers":[],"nm":"café \"q\" /"})"},
        // Without a folder a picture file is not read: the renderer is told of an empty picture.
        {"picture_file_without_folder", R"({"assets":[{"id":"i","u":"images/","p":"img_0.png"}],"layers":[]})",
         R"({"assets":[{"id":"i","p":"data:,","e":1}],"layers":[]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto canonical = canonicalVectorAnimation(c.json, std::nullopt);
        ASSERT_EQ(canonical.fault, VectorAnimationFault::none);
        EXPECT_EQ(canonical.json, c.canonical);
    }
}

TEST(VectorAnimationShape, DrawsEmbeddedPicturesAndPictureFilesBesideTheAnimation) {
    const std::string red = vectorAnimationRedPng(10, 10);
    // Stops at once if encoding failed, as an empty picture would make every later check fail for
    // a reason unrelated to loading or drawing.
    ASSERT_FALSE(red.empty());
    const auto embedded = VectorAnimation::fromJSON(vectorAnimationEmbedded(red), "embedded");
    ASSERT_TRUE(embedded);
    // The renderer draws pictures with a little less than full alpha.
    const auto isRed = [](UIKit::UIImagePixels::RGBA8 pixel) {
        return pixel.red == 255 && pixel.green == 0 && pixel.blue == 0 && pixel.alpha > 250;
    };
    // The pixel is taken from the middle of the 10 × 10 picture, away from the edges, where
    // smoothing could blend the red with the empty background.
    EXPECT_TRUE(isRed(embedded->render(0, 10, 10).colorAt(5, 5)));

    TestSupport::TemporarySystemRoot root;
    // The picture is written before the animation is loaded and in "images/" next to the JSON
    // file, because "u" and "p" are resolved against the folder that file lies in.
    root.write("Library/Caches/animations/images/img_0.png", red);
    const auto file = root.write("Library/Caches/animations/picture.json",
                                 vectorAnimationPicture(R"("u":"images/","p":"img_0.png")"));
    const auto beside = VectorAnimation::filepath(file);
    ASSERT_TRUE(beside);
    EXPECT_TRUE(isRed(beside->render(0, 10, 10).colorAt(5, 5)));

    // Only the header claims 144,000,000 pixels; the file itself is tiny, so its size on disk
    // gives no warning. It goes into the same folder as the picture that loaded, which leaves the
    // declared size as the difference between the two.
    root.write("Library/Caches/animations/images/big.png", vectorAnimationPngHeader(12'000, 12'000));
    const auto big =
        root.write("Library/Caches/animations/big.json", vectorAnimationPicture(R"("u":"images/","p":"big.png")"));
    EXPECT_FALSE(VectorAnimation::filepath(big)) << "a picture file is weighed by its header too";
}

}  // namespace
}  // namespace VurizUI::detail
