// The differential oracle of the XML property-list shape check (FuzzXMLPropertyListShape), while
// libplist still reads XML: for every input, the check at the reader's bounds and at smaller ones
// the fuzzer's inputs reach, then (when the check lets it through at the reader's bounds, so that the
// parse stays within the fuzzer's memory and stack) libplist itself. A finding is a check that
// accepts a list from which libplist builds more than the bounds allow, measured on the tree it
// returns or, when it gives up, on what it allocated and how deep it recursed before; or a check
// that refuses a list libplist reads within them.
#pragma once

#include <plist/plist.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzSupport.hpp"
#include "ParserOracle.hpp"
#include "plist/PlistShape.h"

namespace VurizFuzz::PropertyListShape {

using Foundation::detail::PlistBounds;
using Foundation::detail::PlistShapeFault;

// The reader's bounds (PropertyList.cpp) and smaller ones.
constexpr PlistBounds kReaderBounds{.maximumDepth = 256, .maximumValues = 100'000};
constexpr PlistBounds kSmallBounds[] = {{.maximumDepth = 2, .maximumValues = 6},
                                        {.maximumDepth = 6, .maximumValues = 40},
                                        {.maximumDepth = 20, .maximumValues = 600}};
// libplist allocates at most this many blocks a value: its data, its node, a container's list of
// children, a string's or data's bytes; and a few of its own for the parse.
constexpr std::int64_t kMostAllocationsPerValue = 4;
constexpr std::int64_t kParseAllocations = 32;
// The size of the node block libplist allocates for each value it builds (and for some elements
// it reads and drops).
constexpr std::size_t kNodeBlockSize = 48;

inline bool isBinary(std::string_view bytes) { return bytes.starts_with("bplist00"); }

inline PlistShapeFault shapeFault(std::string_view bytes, PlistBounds bounds) {
    return Foundation::detail::xmlPlistShapeFault(bytes, bounds);
}

struct Tree {
    std::uint64_t depth = 0;   // of the deepest value, the top one at 0
    std::uint64_t values = 0;  // values and keys
};

// Measures the tree libplist built, without recursion.
inline Tree measureTree(plist_t top) {
    Tree tree;
    std::vector<std::pair<plist_t, std::uint64_t>> pending{{top, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        ++tree.values;
        tree.depth = std::max(tree.depth, depth);
        if (plist_get_node_type(node) == PLIST_ARRAY) {
            const std::uint32_t size = plist_array_get_size(node);
            for (std::uint32_t i = 0; i < size; ++i) pending.emplace_back(plist_array_get_item(node, i), depth + 1);
        } else if (plist_get_node_type(node) == PLIST_DICT) {
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            while (true) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iterator, &key, &value);
                std::free(key);
                if (!value) break;
                ++tree.values;  // the key
                pending.emplace_back(value, depth + 1);
            }
            std::free(iterator);
        }
    }
    return tree;
}

// What parsing `bytes` cost libplist: the blocks it held at once and the stack it used.
inline AllocationMeasure parse(std::string_view bytes, plist_t& top) {
    return measureAllocations(kNodeBlockSize,
                              [&] { plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &top); });
}

// The stack libplist takes a level, for lists it gives up on after building them: an XML list's
// tree is freed by recursion. Measured on chains of arrays and of dictionaries; the larger cost, so
// that the depth it yields is never too high.
struct StackCost {
    std::uint64_t base = 0;
    std::uint64_t perLevel = 1;

    std::uint64_t levels(const AllocationMeasure& measure) const {
        const std::uint64_t bytes = stackBytes(measure);
        return bytes > base ? (bytes - base) / perLevel : 0;
    }
};

// A list nested `levels` deep that libplist refuses only at its innermost value, arrays or
// dictionaries of one entry.
inline std::string refusedNestedList(bool dictionaries, int levels) {
    std::string body = "<plist><array>";
    for (int i = 0; i < levels; ++i) body += dictionaries ? "<dict><key>k</key>" : "<array>";
    return body + "<true/>";  // no closing tags: refused at the end
}

inline StackCost measureStackCost() {
    StackCost cost{.base = UINT64_MAX, .perLevel = 1};
    for (const bool dictionaries : {false, true}) {
        std::uint64_t used[2] = {};
        const int levels[2] = {8, 72};
        for (int i = 0; i < 2; ++i) {
            plist_t top = nullptr;
            used[i] = stackBytes(parse(refusedNestedList(dictionaries, levels[i]), top));
            if (top) fail("a calibration list was read", "XML");
        }
        const std::uint64_t perLevel = std::max<std::uint64_t>(1, (used[1] - used[0]) / (levels[1] - levels[0]));
        cost.perLevel = std::max(cost.perLevel, perLevel);
        cost.base = std::min(cost.base, used[0] > 8 * perLevel ? used[0] - 8 * perLevel : 0);
    }
    return cost;
}

// Returns whether libplist's XML reader built more nodes for `bytes` than for the same tree in the
// plain form its writer gives: then it dropped some (an XML dictionary's value under a key it
// already holds replaces the earlier one, whose values the check counts as built) and the tree is
// no measure of what it built. The reader makes a node of kNodeBlockSize bytes for each element
// but a plist one, and one for each key it attaches.
inline bool xmlReaderDroppedNodes(plist_t top, const AllocationMeasure& cost) {
    char* plain = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(top, &plain, &length);
    if (!plain) return true;
    plist_t again = nullptr;
    const AllocationMeasure plainCost = parse(std::string_view(plain, length), again);
    std::free(plain);
    plist_free(again);
    return cost.counted > plainCost.counted;
}

inline std::string describe(PlistBounds bounds) {
    return "bounds: depth " + std::to_string(bounds.maximumDepth) + ", " + std::to_string(bounds.maximumValues) +
           " values";
}

inline void run(std::string_view bytes) {
    // The reader refuses these before the check: libplist aborts on a NUL in a string.
    if (bytes.find('\0') != std::string_view::npos) return;
    static const StackCost xmlCost = measureStackCost();
    const PlistShapeFault atReaderBounds = shapeFault(bytes, kReaderBounds);
    PlistShapeFault faults[std::size(kSmallBounds)];
    for (std::size_t i = 0; i < std::size(kSmallBounds); ++i) faults[i] = shapeFault(bytes, kSmallBounds[i]);
    if (atReaderBounds != PlistShapeFault::none) {
        // Refused at the reader's bounds: libplist may build without end, so it is not run; smaller
        // bounds must refuse too.
        for (std::size_t i = 0; i < std::size(kSmallBounds); ++i) {
            if (faults[i] == PlistShapeFault::none) {
                fail("the check accepts within smaller bounds what it refuses within the reader's",
                     describe(kSmallBounds[i]));
            }
        }
        return;
    }
    plist_t top = nullptr;
    const AllocationMeasure cost = parse(bytes, top);
    if (top) {
        const Tree tree = measureTree(top);
        const std::string measured =
            "the tree: depth " + std::to_string(tree.depth) + ", " + std::to_string(tree.values) + " values; ";
        if (tree.depth > static_cast<std::uint64_t>(kReaderBounds.maximumDepth) ||
            tree.values > kReaderBounds.maximumValues) {
            fail("the check accepts a tree beyond the reader's bounds", measured + describe(kReaderBounds));
        }
        for (std::size_t i = 0; i < std::size(kSmallBounds); ++i) {
            const bool within = tree.depth <= static_cast<std::uint64_t>(kSmallBounds[i].maximumDepth) &&
                                tree.values <= kSmallBounds[i].maximumValues;
            if (faults[i] == PlistShapeFault::none && !within) {
                fail("the check accepts a tree beyond the bounds", measured + describe(kSmallBounds[i]));
            }
            if (faults[i] != PlistShapeFault::none && within && !xmlReaderDroppedNodes(top, cost)) {
                fail("the check refuses a tree libplist reads within the bounds",
                     measured + describe(kSmallBounds[i]) + ", refused as " +
                         std::to_string(static_cast<int>(faults[i])));
            }
        }
        plist_free(top);
        return;
    }
    // libplist gave up: what it built before counts.
    const std::uint64_t levels = xmlCost.levels(cost);
    for (std::size_t i = 0; i < std::size(kSmallBounds); ++i) {
        if (faults[i] != PlistShapeFault::none) continue;
        const auto allowed =
            static_cast<std::int64_t>(kSmallBounds[i].maximumValues + 1) * kMostAllocationsPerValue + kParseAllocations;
        if (cost.peakLive > allowed) {
            fail("the check accepts a list libplist builds past the bounds before giving up",
                 std::to_string(cost.peakLive) + " blocks at once; " + describe(kSmallBounds[i]));
        }
        if (levels > static_cast<std::uint64_t>(kSmallBounds[i].maximumDepth) + 2) {
            fail("the check accepts a list libplist nests past the bounds before giving up",
                 "about " + std::to_string(levels) + " levels; " + describe(kSmallBounds[i]));
        }
    }
}

}  // namespace VurizFuzz::PropertyListShape
