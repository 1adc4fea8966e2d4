/*
 * Turns a shadow token, a list of layers, into nested shadow modifiers, and builds the catalogue's
 * tokens from the flat layer table. shadowSteps reduces the layers to drawable steps, vurizShadow
 * applies them one after another on the main thread, and shadowToken builds each token once, on
 * its first read.
 */
#include "VurizDesignTokens/VurizShadow.h"

#include <algorithm>

#include "DeclarativeUI/Views.h"
#include "MainThread.h"
#include "catalogue/LazyTokens.h"
#include "catalogue/ShadowTables.h"

namespace VurizDesignTokens {

std::vector<ShadowStep> shadowSteps(const VurizShadow& shadow) {
    std::vector<ShadowStep> steps;
    const auto& layers = shadow.layers();
    // Runs from last to first, so the first layer is applied last, around the result of the
    // others. Inset layers give no step.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (it->inset) continue;
        // Spread has no parameter of its own, so it is folded into the radius: blur 8 and spread 1
        // give 5, while blur 8 and spread -6 would give -2 and become 0.
        const CoreGraphics::CGFloat radius = std::max(0.0, it->blur * 0.5 + it->spread);
        steps.push_back({it->color.color(), radius, it->x, it->y});
    }
    return steps;
}

DeclarativeUI::View ViewExt::vurizShadow(const DeclarativeUI::View& view, const VurizShadow& shadow) {
    DeclarativeUI::View result = DeclarativeUI::AnyView(view);
    for (const ShadowStep& step : shadowSteps(shadow)) {
        requireMainThread("vurizShadow");
        result = DeclarativeUI::AnyView(result.shadow(step.color, step.radius, step.x, step.y));
    }
    return result;
}

namespace catalogue {

const VurizShadow& shadowToken(std::size_t index) {
    static auto& tokens = lazyTokens<VurizShadow>(kShadowCount, [](std::size_t index) {
        std::vector<VurizShadow::Layer> layers;
        // Rows are matched by token number, so a token's layers keep the order they have in the
        // table.
        for (const ShadowLayerSpec& spec : kShadowLayers) {
            if (spec.token != static_cast<int>(index)) continue;
            VurizColor color = spec.adaptive ? VurizColor(fixedColor(spec.light), fixedColor(spec.dark))
                                             : VurizColor(fixedColor(spec.light));
            layers.push_back({std::move(color), spec.x, spec.y, spec.blur, spec.spread, spec.inset});
        }
        return VurizShadow(std::move(layers));
    });
    return tokens[index].get();
}

}  // namespace catalogue
}  // namespace VurizDesignTokens
