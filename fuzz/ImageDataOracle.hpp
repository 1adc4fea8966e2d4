// The oracle of the image cache's readers, for arbitrary bytes (images arrive from any server).
// `findFault` runs every path a picture takes, from the first byte to the bitmap, and returns the
// first way one is wrong: it crashes (a sanitizer report), a thumbnail passes the asked size, a
// decode passes the pixel limit, or a path does not keep to its budget: reading a header holds next
// to nothing, a decode what its budget allows (judged from the header before any library
// allocates), every allocation counted (the C decoders' alike), and each path's time within a bound.
// Each path runs at the fuzz target's own small limits, where a fault is cheap to reach, and again
// at the product's own limits (`DecodeLimits{}`), which a faulty estimate can pass only there: one
// that leaves out part of what a decoder holds stays far below small limits for other reasons.
// A vector document is drawn in the renderer's own process, whose limits bound what it costs there:
// here the program that asked must hold no more than the bitmap and wait no longer than the
// render's longest wait. Our reading of the document before the renderer (SvgDocument.h), which
// runs in that process, is run here too, where the sanitizers see it, in a child process within the
// renderer's limits: what it writes must name nothing outside the document, and read again it must
// stay as it is.
// The decode paths are the product's, or a mutant of them in the oracle's own tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "ImageCache/ImageIO.h"
#include "ParserOracle.hpp"
#include "image/Codec.h"
#include "image/SvgDocument.h"

namespace VurizFuzz::ImageDataOracle {

using ImageCache::ImageIO::DecodeLimits;

// The decoding paths held to their limits: the product's, or a mutant of them.
struct Decoder {
    std::function<std::optional<UIKit::UIImage>(std::span<const std::uint8_t>, double maximumPixelSize,
                                                const DecodeLimits&)>
        downsample = [](std::span<const std::uint8_t> bytes, double size, const DecodeLimits& limits) {
            return ImageCache::ImageIO::downsample(bytes, size, 1, limits);
        };
    std::function<std::optional<UIKit::UIImage>(std::span<const std::uint8_t>, const DecodeLimits&)> decode =
        [](std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
            return ImageCache::ImageIO::decode(bytes, 1, limits);
        };
    // Our reading of a vector document before the renderer.
    std::function<std::optional<std::vector<std::uint8_t>>(std::span<const std::uint8_t>)> withoutOutsideReferences =
        [](std::span<const std::uint8_t> bytes) { return UIKit::image::withoutOutsideReferences(bytes); };
};

// What the oracle found wrong: a one-line account and its detail.
struct Fault {
    std::string what;
    std::string detail;
};

// The fuzz target's own limits: small enough that a fault shows in a fraction of a second.
inline const DecodeLimits kSmallLimits{.maximumDecodedPixels = 4'000'000,
                                       .maximumDecodeBytes = 16 * 1024 * 1024,
                                       .maximumSourcePixels = 4'000'000,
                                       .maximumVectorSide = 512,
                                       .maximumVectorPixels = 262'144,
                                       .maximumVectorCPUSeconds = 0.25};

// The decoders' own state beside what the budget counts: loader and decoder structures, zlib's
// window, libwebp's tables.
constexpr std::int64_t kDecoderStateBytes = 2 * 1024 * 1024;
// What the program that asked for a vector document holds beside the bitmap: the renderer's answer
// and the exchange's own state.
constexpr std::int64_t kVectorExchangeBytes = 64 * 1024;
// What it may wait past the longest wait the limits give a render: ending the renderer, the
// sanitizers' share of the exchange.
constexpr double kRendererEndSeconds = 10;
// CPU time: at the small limits, far more than reading their source pixels takes, even under the
// sanitizers; at the product's, the widget's 5 s deadline, four times over for the sanitizers.
constexpr double kMostSecondsAtSmallLimits = 5;
constexpr double kMostSecondsAtProductLimits = 20;

// Returns whether a written document names anything outside itself, read again by libxml2: a
// processing instruction or document type, an href that is no "#id" or data: URI, an attribute
// that calls url() on anything else, a style sheet or style attribute that would lose a rule or
// declaration.
inline bool namesOutside(std::span<const std::uint8_t> document) {
    xmlDocPtr tree = xmlReadMemory(reinterpret_cast<const char*>(document.data()), static_cast<int>(document.size()),
                                   nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!tree) return true;
    bool outside = false;
    const auto visit = [&](auto&& self, xmlNodePtr node) -> void {
        for (; node && !outside; node = node->next) {
            if (node->type == XML_PI_NODE || node->type == XML_DTD_NODE || node->type == XML_ENTITY_REF_NODE) {
                outside = true;
            }
            if (node->type != XML_ELEMENT_NODE) continue;
            for (xmlAttrPtr a = node->properties; a && !outside; a = a->next) {
                xmlChar* raw = xmlNodeListGetString(tree, a->children, 1);
                const std::string value = raw ? reinterpret_cast<const char*>(raw) : "";
                xmlFree(raw);
                const std::string_view name(reinterpret_cast<const char*>(a->name));
                const bool href =
                    name == "href" && (!a->ns || std::string_view(reinterpret_cast<const char*>(a->ns->href)) ==
                                                     "http://www.w3.org/1999/xlink");
                if (href) {
                    outside = UIKit::image::namesOutside(value);
                } else if (!a->ns && name == "style") {
                    outside = UIKit::image::cssWithoutOutsideReferences(value) != value;
                } else {
                    outside = UIKit::image::callsOutside(value);
                }
            }
            if (!outside && std::string_view(reinterpret_cast<const char*>(node->name)) == "style") {
                xmlChar* raw = xmlNodeGetContent(node);
                const std::string sheet = raw ? reinterpret_cast<const char*>(raw) : "";
                xmlFree(raw);
                outside = UIKit::image::cssWithoutOutsideReferences(sheet) != sheet;
            }
            if (!outside) self(self, node->children);
        }
    };
    visit(visit, tree->children);
    xmlFreeDoc(tree);
    return outside;
}

// Returns the fault of our reading of a vector document before the renderer, if any. The product
// reads a document in the renderer's process, within its limits (its address space, and the CPU time
// a document may take there); here the reading and its checks run in a child process within the
// same, as bytes held and CPU time (in whole seconds): a document whose entities expand to megabytes
// took 10-15 s in the fuzz process, and one read past the limits here is not checked (the
// sanitizers make the reading a few times slower than the renderer's). A child the sanitizers end
// (with an exit status of theirs) is a fault, their report above it.
inline std::optional<Fault> faultOfReading(std::span<const std::uint8_t> bytes, const Decoder& decoder) {
    // Only what the product hands the renderer is read (a child process for every input cut the
    // fuzzer's inputs a second from 13 to 5).
    if (!UIKit::image::looksLikeSVG(bytes)) return std::nullopt;
    enum Answer : int { sound = 0, leftOutside = 20, changed = 21 };
    const DecodeLimits renderer;
    const auto cpuSeconds = static_cast<unsigned>(std::max(1.0, std::ceil(renderer.maximumVectorCPUSeconds)));
    const auto answer = answerWithinBound(
        static_cast<std::uint64_t>(renderer.maximumVectorRendererBytes),
        [&] {
            const auto kept = decoder.withoutOutsideReferences(bytes);
            if (!kept) return sound;
            if (namesOutside(*kept)) return leftOutside;
            return decoder.withoutOutsideReferences(*kept) != kept ? changed : sound;
        },
        cpuSeconds);
    if (!answer || *answer == sound) return std::nullopt;
    if (*answer == leftOutside) return Fault{"our reading of a document left a reference outside it", ""};
    if (*answer == changed) return Fault{"our reading of a document changed what it had written", ""};
    return Fault{"our reading of a document ended its process", "exit status " + std::to_string(*answer)};
}

// Returns the first fault of the paths on `bytes`; none when every path keeps to its limits.
inline std::optional<Fault> findFault(std::span<const std::uint8_t> bytes, const Decoder& decoder = {}) {
    namespace ImageIO = ImageCache::ImageIO;
    std::optional<Fault> fault;
    const auto check = [&](const std::string& what, const AllocationMeasure& cost, std::int64_t budgetBytes,
                           double mostSeconds) {
        if (fault) return;
        if (cost.peakLiveBytes > budgetBytes + kDecoderStateBytes) {
            fault = Fault{what + " held past its budget", describe(cost)};
        } else if (cost.cpuSeconds > mostSeconds) {
            fault = Fault{what + " took too long", describe(cost)};
        }
    };
    const auto size = std::to_string(bytes.size()) + " bytes";
    check("reading the header", measureAllocations([&] { (void)ImageIO::readProperties(bytes); }), 0,
          kMostSecondsAtSmallLimits);
    check("telling an animation", measureAllocations([&] { (void)ImageIO::isAnimated(bytes); }), 0,
          kMostSecondsAtSmallLimits);
    for (const bool product : {false, true}) {
        const DecodeLimits limits = product ? DecodeLimits{} : kSmallLimits;
        const double seconds = product ? kMostSecondsAtProductLimits : kMostSecondsAtSmallLimits;
        const std::string at = product ? " at the product's limits" : " at small limits";
        std::optional<UIKit::UIImage> thumbnail;
        check("a downsample" + at, measureAllocations([&] { thumbnail = decoder.downsample(bytes, 64, limits); }),
              limits.maximumDecodeBytes, seconds);
        if (!fault && thumbnail && (thumbnail->size().width > 64 || thumbnail->size().height > 64)) {
            fault = Fault{"a thumbnail passed its size" + at, size};
        }
        std::optional<UIKit::UIImage> image;
        check("a decode" + at, measureAllocations([&] { image = decoder.decode(bytes, limits); }),
              limits.maximumDecodeBytes, seconds);
        if (!fault && image &&
            image->size().width * image->size().height > static_cast<double>(limits.maximumDecodedPixels)) {
            fault = Fault{"a decode passed the pixel limit" + at, size};
        }
        std::optional<UIKit::UIImage> vector;
        const auto drawing = measureAllocations([&] { vector = ImageIO::renderVector(bytes, limits); });
        check("a rendered document" + at, drawing, 4 * limits.maximumVectorPixels + kVectorExchangeBytes, seconds);
        if (!fault && drawing.seconds > limits.maximumVectorWaitSeconds + kRendererEndSeconds) {
            fault = Fault{"a rendered document outlived the longest wait" + at, describe(drawing)};
        }
        if (!fault && vector &&
            (vector->size().width > limits.maximumVectorSide || vector->size().height > limits.maximumVectorSide)) {
            fault = Fault{"a rendered document passed its cap" + at, size};
        }
    }
    if (!fault) fault = faultOfReading(bytes, decoder);
    return fault;
}

}  // namespace VurizFuzz::ImageDataOracle
