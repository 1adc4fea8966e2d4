// The gradient tables the generator emits from data/gradients.tsv, and the lazily built tokens.
#pragma once

#include <cstddef>

#include "VurizDesignTokens/VurizGradient.h"
#include "catalogue/TokenTables.h"

namespace VurizDesignTokens::catalogue {

struct GradientStopSpec {
    const VurizColor& (*token)();  // null: the fixed colour `fixed`, the same in both appearances
    ColorComponents fixed;
    double location;
};

struct GradientLayerSpec {
    enum class Kind { linear, radial };
    int token;  // 0-based token index
    Kind kind;
    double geometry[4];  // linear: the angle; radial: centerX, centerY, radiusX, radiusY
    double opacity;
    int firstStop;
    int stopCount;
};

inline constexpr std::size_t kGradientCount = 12;
inline constexpr std::size_t kGradientLayerCount = 15;
inline constexpr std::size_t kGradientStopCount = 35;
extern const GradientStopSpec kGradientStops[kGradientStopCount];
extern const GradientLayerSpec kGradientLayers[kGradientLayerCount];

const VurizGradient& gradientToken(std::size_t index);

}  // namespace VurizDesignTokens::catalogue
