// Measures the layer tree the vector-animation renderer builds from an animation file, before the
// renderer sees it (private to the kit; the fuzz targets hold it against the renderer).
#pragma once

#include <cstdint>
#include <string_view>

#include "Foundation/ReferenceTree.h"

namespace VurizUI::detail {

struct VectorAnimationBounds {
    std::uint64_t maximumNesting = 0;  // precompositions inside precompositions below the animation's own layers
    std::uint64_t maximumLayers = 0;   // layers of the tree, a precomposition's counted at every reference to it
};

// Returns whether the layer tree of the animation `json` keeps to `bounds`, following references as
// the renderer does: a layer of type 0, not hidden, refers by its "refId" to the asset whose "id" is
// that text or that integer in decimal; of assets sharing an id the last counts; an asset's layers
// are those of all its "layers" keys, the animation's own those of its last; a layer without a
// transform, a text layer and one that is its own parent are dropped. `json` must be valid JSON.
Foundation::ReferenceTreeFault vectorAnimationLayerTreeFault(std::string_view json, VectorAnimationBounds bounds);

}  // namespace VurizUI::detail
