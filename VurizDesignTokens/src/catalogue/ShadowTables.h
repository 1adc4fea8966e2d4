// The shadow-layer table the generator emits from data/shadows.tsv, and the lazily built tokens.
#pragma once

#include <cstddef>

#include "VurizDesignTokens/VurizShadow.h"
#include "catalogue/TokenTables.h"

namespace VurizDesignTokens::catalogue {

struct ShadowLayerSpec {
    int token;  // 0-based token index
    double x, y, blur, spread;
    bool inset;
    bool adaptive;  // false: a fixed colour (`light` in both styles)
    ColorComponents light;
    ColorComponents dark;
};

inline constexpr std::size_t kShadowCount = 8;
inline constexpr std::size_t kShadowLayerCount = 30;
extern const ShadowLayerSpec kShadowLayers[kShadowLayerCount];

const VurizShadow& shadowToken(std::size_t index);

}  // namespace VurizDesignTokens::catalogue
