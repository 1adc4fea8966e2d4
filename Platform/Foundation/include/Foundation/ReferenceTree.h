// Measures the tree a reader builds from a graph of shared parts without building it. Some readers
// of outside files (libplist's binary property-list reader, the vector-animation renderer) build a
// part again at every reference to it and walk the parts by recursion: a small file of parts each
// referring to the next twice grows to billions of values, and a long chain overflows the stack.
// The walk here follows the same references without recursion and measures each part once, in time
// linear in the parts and references.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Foundation {

// A graph as a reader expands it: the parts are numbered from 0, and the tree the reader builds from
// a part holds the part's own weight, then the tree of each part it refers to, once per reference.
class ReferenceGraph {
public:
    virtual ~ReferenceGraph() = default;
    virtual std::size_t partCount() const = 0;
    // What `part` adds to the tree by itself (one value, or the layers it holds).
    virtual std::uint64_t weight(std::size_t part) const = 0;
    // How many references `part` holds, in the reader's order.
    virtual std::uint64_t referenceCount(std::size_t part) const = 0;
    // The part that reference `index` of `part` leads to; none when the reader follows it nowhere.
    virtual std::optional<std::size_t> reference(std::size_t part, std::uint64_t index) const = 0;
};

// The most a reader may build: how many references deep a part may lie below the root, and the
// total weight of the tree, every shared part counted at each reference.
struct ReferenceTreeBounds {
    std::uint64_t maximumDepth = 0;
    std::uint64_t maximumWeight = 0;
};

enum class ReferenceTreeFault {
    none,      // the tree keeps to the bounds
    tooDeep,   // a part lies deeper than `maximumDepth`
    tooLarge,  // the tree weighs more than `maximumWeight`
    cyclic,    // a part refers to itself, directly or through others: the tree has no end
};

// Returns whether the tree that expanding every reference from `root` builds keeps to `bounds`.
// Stops at the first fault it finds.
ReferenceTreeFault referenceTreeFault(const ReferenceGraph& graph, std::size_t root, ReferenceTreeBounds bounds);

}  // namespace Foundation
