#include "VurizDesignTokens/VurizTextStyle.h"

#include <array>
#include <mutex>
#include <new>

#include "catalogue/TextStyleTables.h"

namespace VurizDesignTokens {

DeclarativeUI::Font VurizTextStyle::font() const { return DeclarativeUI::Font::system(size_, weight_, design_); }

namespace catalogue {
namespace {

struct StyleSlot {
    std::once_flag once;
    alignas(VurizTextStyle) unsigned char storage[sizeof(VurizTextStyle)];
};

std::array<StyleSlot, kTextStyleCount>& slots() {
    static auto* all = new std::array<StyleSlot, kTextStyleCount>();
    return *all;
}

}  // namespace

const VurizTextStyle& textStyle(std::size_t index) {
    StyleSlot& slot = slots()[index];
    std::call_once(slot.once, [&] {
        const TextStyleSpec& spec = kTextStyles[index];
        ::new (static_cast<void*>(slot.storage)) VurizTextStyle(spec.size, spec.weight, spec.design);
    });
    return *std::launder(reinterpret_cast<const VurizTextStyle*>(slot.storage));
}

}  // namespace catalogue
}  // namespace VurizDesignTokens

std::size_t std::hash<VurizDesignTokens::VurizTextStyle>::operator()(
    const VurizDesignTokens::VurizTextStyle& style) const noexcept {
    // +0 and −0 compare equal, so they must hash alike.
    const double size = style.size() == 0 ? 0.0 : style.size();
    std::size_t h = std::hash<double>{}(size);
    h = h * 1000003u ^ std::hash<int>{}(static_cast<int>(style.weight()));
    h = h * 1000003u ^ std::hash<int>{}(static_cast<int>(style.design()));
    return h;
}
