/*
 * Checks the tree that unfolds from a root part when its references are followed, and reports a
 * cycle, too great a depth or too great a weight. The walk is depth-first on an explicit stack, so
 * deep graphs do not use up the call stack. Each part is expanded at most once; a further
 * reference to it reuses its stored height and weight, so a shared part still counts once per
 * reference.
 */
#include "Foundation/ReferenceTree.h"

#include <algorithm>
#include <vector>

namespace Foundation {

ReferenceTreeFault referenceTreeFault(const ReferenceGraph& graph, std::size_t root, ReferenceTreeBounds bounds) {
    const std::size_t parts = graph.partCount();
    if (root >= parts) return ReferenceTreeFault::none;
    // Per part: not yet seen, on the walk's path, or measured.
    enum class Visit : std::uint8_t { unseen, open, measured };
    std::vector<Visit> visits(parts, Visit::unseen);
    // The measure of each measured part: how far its tree reaches below it, and its weight (capped
    // just past the bound, so no sum overflows).
    std::vector<std::uint64_t> heights(parts, 0);
    std::vector<std::uint64_t> weights(parts, 0);
    const std::uint64_t cap = bounds.maximumWeight + 1;
    // Saturating sum: with a bound of 10 the cap is 11, so 4 + 5 gives 9 but 7 + 6 gives 11, which
    // is over the bound.
    const auto add = [cap](std::uint64_t a, std::uint64_t b) { return a >= cap || b >= cap - a ? cap : a + b; };

    struct Frame {
        std::size_t part;
        std::uint64_t references;
        std::uint64_t next = 0;
        std::uint64_t height = 0;
        std::uint64_t weight = 0;
    };
    std::vector<Frame> path;
    // Puts a part on the path and tells whether its own weight already breaks the bound. The push
    // may move the frames, so a Frame reference taken earlier must not be used afterwards.
    const auto open = [&](std::size_t part) {
        visits[part] = Visit::open;
        path.push_back({part, graph.referenceCount(part), 0, 0, add(0, graph.weight(part))});
        return path.back().weight > bounds.maximumWeight;
    };
    if (open(root)) return ReferenceTreeFault::tooLarge;
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next == frame.references) {
            // Copied because pop_back() destroys the frame.
            const Frame done = frame;
            path.pop_back();
            visits[done.part] = Visit::measured;
            heights[done.part] = done.height;
            weights[done.part] = done.weight;
            if (path.empty()) break;
            Frame& parent = path.back();
            parent.height = std::max(parent.height, done.height + 1);
            parent.weight = add(parent.weight, done.weight);
            if (parent.weight > bounds.maximumWeight) return ReferenceTreeFault::tooLarge;
            continue;
        }
        const auto child = graph.reference(frame.part, frame.next++);
        // An absent or out-of-range reference adds nothing to the measures.
        if (!child || *child >= parts) continue;
        const std::uint64_t depth = path.size();  // the child's depth below the root
        switch (visits[*child]) {
            case Visit::open:
                // A part still on the path is its own ancestor.
                return ReferenceTreeFault::cyclic;
            case Visit::measured:
                // The first test keeps the subtraction from going below zero. With a maximum depth
                // of 5, a part of height 3 may sit at depth 2 but not at 3.
                if (heights[*child] > bounds.maximumDepth || depth > bounds.maximumDepth - heights[*child]) {
                    return ReferenceTreeFault::tooDeep;
                }
                frame.height = std::max(frame.height, heights[*child] + 1);
                frame.weight = add(frame.weight, weights[*child]);
                if (frame.weight > bounds.maximumWeight) return ReferenceTreeFault::tooLarge;
                break;
            case Visit::unseen:
                if (depth > bounds.maximumDepth) return ReferenceTreeFault::tooDeep;
                if (open(*child)) return ReferenceTreeFault::tooLarge;
                break;
        }
    }
    return ReferenceTreeFault::none;
}

}  // namespace Foundation
