#include "VurizDesignTokens/VurizShadow.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>

#include "DeclarativeUI/Views.h"
#include "catalogue/ShadowTables.h"

namespace VurizDesignTokens {

std::vector<ShadowStep> shadowSteps(const VurizShadow& shadow) {
    std::vector<ShadowStep> steps;
    const auto& layers = shadow.layers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (it->inset) continue;
        const CoreGraphics::CGFloat radius = std::max(0.0, it->blur * 0.5 + it->spread);
        steps.push_back({it->color.color(), radius, it->x, it->y});
    }
    return steps;
}

DeclarativeUI::View ViewExt::vurizShadow(const DeclarativeUI::View& view, const VurizShadow& shadow) {
    DeclarativeUI::View result = DeclarativeUI::AnyView(view);
    for (const ShadowStep& step : shadowSteps(shadow)) {
        result = DeclarativeUI::AnyView(result.shadow(step.color, step.radius, step.x, step.y));
    }
    return result;
}

namespace catalogue {
namespace {

struct ShadowSlot {
    std::once_flag once;
    alignas(VurizShadow) unsigned char storage[sizeof(VurizShadow)];
};

UIKit::UIColor fixed(const ColorComponents& c) { return UIKit::UIColor(c.red, c.green, c.blue, c.alpha); }

}  // namespace

const VurizShadow& shadowToken(std::size_t index) {
    static auto* slots = new std::array<ShadowSlot, kShadowCount>();
    ShadowSlot& slot = (*slots)[index];
    std::call_once(slot.once, [&] {
        std::vector<VurizShadow::Layer> layers;
        for (const ShadowLayerSpec& spec : kShadowLayers) {
            if (spec.token != static_cast<int>(index)) continue;
            VurizColor color = spec.adaptive ? VurizColor(fixed(spec.light), fixed(spec.dark)) : VurizColor(fixed(spec.light));
            layers.push_back({std::move(color), spec.x, spec.y, spec.blur, spec.spread, spec.inset});
        }
        ::new (static_cast<void*>(slot.storage)) VurizShadow(std::move(layers));
    });
    return *std::launder(reinterpret_cast<const VurizShadow*>(slot.storage));
}

}  // namespace catalogue
}  // namespace VurizDesignTokens
