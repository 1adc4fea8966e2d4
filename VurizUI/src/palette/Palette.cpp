#include <array>
#include <mutex>
#include <new>

#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/UIColorExt.h"
#include "palette/PaletteTables.h"

namespace VurizUI::palette {
namespace {

// A colour built once and never destroyed, so it stays valid for code that runs during static
// destruction.
struct Slot {
    std::once_flag once;
    alignas(UIKit::UIColor) unsigned char storage[sizeof(UIKit::UIColor)];

    template <typename Build>
    const UIKit::UIColor& get(Build&& build) {
        std::call_once(once, [&] { ::new (static_cast<void*>(storage)) UIKit::UIColor(build()); });
        return *std::launder(reinterpret_cast<const UIKit::UIColor*>(storage));
    }
};

template <std::size_t N>
std::array<Slot, N>& slots() {
    static auto* all = new std::array<Slot, N>();
    return *all;
}

UIKit::UIColor makePart(const PartSpec& part) {
    switch (part.kind) {
        case PartKind::base: return base(static_cast<std::size_t>(part.base));
        case PartKind::baseWithAlpha: return base(static_cast<std::size_t>(part.base)).withAlphaComponent(part.alpha);
        case PartKind::hex: return UIColorExt::hex(part.hex);
    }
    return UIKit::UIColor();
}

UIKit::UIColor makeEntry(const EntrySpec& spec) {
    switch (spec.kind) {
        case EntryKind::color:
        case EntryKind::fixed: return UIColorExt::hex(spec.hex);
        case EntryKind::fixedWithAlpha: return UIColorExt::hex(spec.hex, 1).withAlphaComponent(spec.alpha);
        case EntryKind::adaptive: return UIColorExt::lightDark(makePart(spec.light), makePart(spec.dark));
        case EntryKind::tokenAlias: return spec.token().uiColor();
        case EntryKind::entryAlias: return entry(static_cast<std::size_t>(spec.entry));
        case EntryKind::baseAlias: return base(static_cast<std::size_t>(spec.base));
        case EntryKind::baseWithAlpha: return base(static_cast<std::size_t>(spec.base)).withAlphaComponent(spec.alpha);
    }
    return UIKit::UIColor();
}

}  // namespace

const UIKit::UIColor& base(std::size_t index) {
    return slots<kBaseCount>()[index].get([&] { return UIColorExt::hex(kBases[index].hex, kBases[index].alpha); });
}

const UIKit::UIColor& entry(std::size_t index) {
    return slots<kEntryCount>()[index].get([&] { return makeEntry(kEntries[index]); });
}

}  // namespace VurizUI::palette
