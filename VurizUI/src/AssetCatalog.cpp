/*
 * Looks up the kit's colours and images by name in its resource bundle and ends the program if one
 * is missing. The index functions hand out descriptors made on first use, and a descriptor loads
 * its asset only when uiColor or uiImage is called.
 */
#include "VurizUI/AssetCatalog.h"

#include <array>
#include <mutex>
#include <optional>
#include <string>

#include "Foundation/FatalError.h"
#include "VurizUI/ResourceBundle.h"
#include "assets/AssetTables.h"

namespace VurizUI {
namespace {

// The bundle of every descriptor, taken from BundleExt::vurizUI() at the first descriptor's use.
const Foundation::Bundle& kitBundle() {
    static const Foundation::Bundle* const bundle = &BundleExt::vurizUI();
    return *bundle;
}

[[noreturn]] void missing(std::string_view name) {
    Foundation::fatalError("missing asset " + std::string(name) + " in VurizUI_VurizUI");
}

template <typename Descriptor, std::size_t N>
const Descriptor& descriptor(const std::string_view (&names)[N], std::size_t index) {
    // Slots are shared by Descriptor type and N, not by the names array, so two tables of the same
    // type and length would get each other's entries. The index is not checked and must be below
    // N.
    struct Slot {
        std::once_flag once;
        std::optional<Descriptor> value;
    };
    // Never freed, so the returned references stay valid even while other statics are being
    // destroyed.
    static auto* slots = new std::array<Slot, N>();
    Slot& slot = (*slots)[index];
    std::call_once(slot.once, [&] { slot.value = Descriptor{names[index], &kitBundle()}; });
    return *slot.value;
}

}  // namespace

namespace assets {

const ColorResource& colour(std::size_t index) { return descriptor<ColorResource>(kColourNames, index); }
const ImageResource& image(std::size_t index) { return descriptor<ImageResource>(kImageNames, index); }

}  // namespace assets

UIKit::UIColor ColorResource::uiColor() const {
    std::optional<UIKit::UIColor> color = UIKit::UIColor::named(name, *bundle);
    if (!color) missing(name);
    return *color;
}

UIKit::UIImage ImageResource::uiImage() const {
    std::optional<UIKit::UIImage> image = UIKit::UIImage::named(name, *bundle);
    if (!image) missing(name);
    return *image;
}

UIKit::UIColor UIColorExt::kitColorNamed(std::string_view name) {
    std::optional<UIKit::UIColor> color = UIKit::UIColor::named(name, kitBundle());
    if (!color) missing(name);
    return *color;
}

}  // namespace VurizUI
