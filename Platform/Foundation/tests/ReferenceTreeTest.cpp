/*
 * Checks which fault is reported when a graph of parts is measured as a tree, where a shared part
 * counts again at every reference to it. The graphs come from chain, some then altered by hand,
 * and each is measured from part 0. Both bounds are inclusive: a tree exactly at its depth or
 * weight passes.
 */
#include "Foundation/ReferenceTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Foundation {
namespace {

// A graph given as each part's weight and references.
struct ListedGraph final : ReferenceGraph {
    std::vector<std::uint64_t> weights;
    // Runs parallel to weights, one entry per part, since the accessors index both without a range
    // check. A reference may be empty or name a part that does not exist.
    std::vector<std::vector<std::optional<std::size_t>>> references;

    std::size_t partCount() const override { return weights.size(); }
    std::uint64_t weight(std::size_t part) const override { return weights[part]; }
    std::uint64_t referenceCount(std::size_t part) const override { return references[part].size(); }
    std::optional<std::size_t> reference(std::size_t part, std::uint64_t index) const override {
        return references[part][index];
    }
};

// Parts 0…links, each of weight 1 and referring to the next `copies` times: a tree of
// (copies^(links+1) − 1) / (copies − 1) parts, links deep.
ListedGraph chain(std::size_t links, std::size_t copies) {
    ListedGraph graph;
    for (std::size_t i = 0; i <= links; ++i) {
        graph.weights.push_back(1);
        // The last part gets zero references, so its i + 1, which names no part, is not stored.
        graph.references.emplace_back(i < links ? copies : 0, i + 1);
    }
    return graph;
}

TEST(ReferenceTree, MeasuresSharedPartsAtEveryReference) {
    ListedGraph looped = chain(3, 1);
    // Closes the loop 0, 1, 2, 3, 1.
    looped.references[3] = {1};
    ListedGraph heavyLeaf = chain(2, 1);
    // The tree now weighs 1 + 1 + 98 = 100.
    heavyLeaf.weights[2] = 98;
    ListedGraph danglingReferences = chain(1, 1);
    // With only parts 0 and 1 present, neither reference leads anywhere, so the weight stays 2.
    danglingReferences.references[1] = {std::nullopt, 7};
    const struct {
        const char* name;
        ListedGraph graph;
        // Depth in links, then total weight. Nine doubling links give 2^10 − 1 = 1023 parts, while
        // 64 would give 2^65 − 1, more than 64 bits hold.
        ReferenceTreeBounds bounds;
        ReferenceTreeFault fault;
    } cases[] = {
        {"doubling_chain_at_the_weight", chain(9, 2), {20, 1023}, ReferenceTreeFault::none},
        {"doubling_chain_past_the_weight", chain(9, 2), {20, 1022}, ReferenceTreeFault::tooLarge},
        {"doubling_chain_of_64_links", chain(64, 2), {100, 1'000'000}, ReferenceTreeFault::tooLarge},
        {"chain_at_the_depth", chain(256, 1), {256, 1000}, ReferenceTreeFault::none},
        {"chain_past_the_depth", chain(257, 1), {256, 1000}, ReferenceTreeFault::tooDeep},
        // The second reference to a measured part still reaches as deep.
        {"shared_part_past_the_depth", chain(257, 2), {256, UINT64_MAX - 1}, ReferenceTreeFault::tooDeep},
        {"loop", looped, {256, 1000}, ReferenceTreeFault::cyclic},
        {"heavy_leaf_at_the_weight", heavyLeaf, {2, 100}, ReferenceTreeFault::none},
        {"heavy_leaf_past_the_weight", heavyLeaf, {2, 99}, ReferenceTreeFault::tooLarge},
        {"references_to_nothing", danglingReferences, {1, 2}, ReferenceTreeFault::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(referenceTreeFault(c.graph, 0, c.bounds), c.fault);
    }
}

}  // namespace
}  // namespace Foundation
