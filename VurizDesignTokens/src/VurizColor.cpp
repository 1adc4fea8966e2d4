#include "VurizDesignTokens/VurizColor.h"

#include <array>
#include <mutex>
#include <new>

#include "VurizDesignTokens/UIColorExt.h"
#include "catalogue/TokenTables.h"

namespace VurizDesignTokens {

VurizColor::VurizColor(UIKit::UIColor light, UIKit::UIColor dark)
    : uiColor_(UIColorExt::dynamic(std::move(light), std::move(dark))) {}

UIKit::UIColor UIColorExt::dynamic(UIKit::UIColor light, UIKit::UIColor dark) {
    return UIKit::UIColor::dynamic(
        [light = std::move(light), dark = std::move(dark)](const UIKit::UITraitCollection& traits) {
            return traits.userInterfaceStyle == UIKit::UIUserInterfaceStyle::dark ? dark : light;
        });
}

namespace catalogue {
namespace {

// Built tokens live in storage that is never destroyed, so a token stays valid for code that runs
// during static destruction.
struct TokenSlot {
    std::once_flag once;
    alignas(VurizColor) unsigned char storage[sizeof(VurizColor)];
};

std::array<TokenSlot, kColorTokenCount>& slots() {
    static auto* all = new std::array<TokenSlot, kColorTokenCount>();
    return *all;
}

UIKit::UIColor fixed(const ColorComponents& c) { return UIKit::UIColor(c.red, c.green, c.blue, c.alpha); }

}  // namespace

const VurizColor& colorToken(std::size_t index) {
    TokenSlot& slot = slots()[index];
    std::call_once(slot.once, [&] {
        const ColorTokenSpec& spec = kColorTokens[index];
        ::new (static_cast<void*>(slot.storage)) VurizColor(fixed(spec.light), fixed(spec.dark));
    });
    return *std::launder(reinterpret_cast<const VurizColor*>(slot.storage));
}

}  // namespace catalogue
}  // namespace VurizDesignTokens
