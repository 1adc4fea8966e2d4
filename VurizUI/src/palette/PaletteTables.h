// The palette tables the generator emits from data/palette*.tsv, and the lazily built colours over
// them (one one-time guard per base colour and per entry).
#pragma once

#include <cstddef>
#include <string_view>

#include "UIKit/UIColor.h"

namespace VurizDesignTokens {
class VurizColor;
}

namespace VurizUI::palette {

struct BaseSpec {
    std::string_view id;   // the hex digits, "A<pct>" for an alpha below 1, "#<n>" for repeats
    std::string_view hex;  // six digits, parsed with UIColorExt::hex
    double alpha;
};

// One side of an adaptive entry.
enum class PartKind {
    base,           // a base colour itself
    baseWithAlpha,  // a base colour given another alpha
    hex,            // a colour parsed where the entry is built
};

struct PartSpec {
    PartKind kind = PartKind::base;
    int base = 0;
    double alpha = 1;
    std::string_view hex;
};

enum class EntryKind {
    color,           // a fixed colour wrapped as a view-framework Color
    fixed,           // UIColorExt::hex of the digits
    fixedWithAlpha,  // the digits at alpha 1, then given `alpha`
    adaptive,        // UIColorExt::lightDark over two parts
    tokenAlias,      // the very object of a design token
    entryAlias,      // the very object of another entry
    baseAlias,       // the very object of a base colour
    baseWithAlpha,   // a base colour given `alpha`
};

struct EntrySpec {
    std::string_view name;
    EntryKind kind = EntryKind::fixed;
    std::string_view hex;
    double alpha = 1;
    int base = 0;
    int entry = 0;
    const VurizDesignTokens::VurizColor& (*token)() = nullptr;
    PartSpec light;
    PartSpec dark;
};

inline constexpr std::size_t kBaseCount = 59;
inline constexpr std::size_t kEntryCount = 72;
extern const BaseSpec kBases[kBaseCount];
extern const EntrySpec kEntries[kEntryCount];

// Returns base colour `index`, built on first use.
const UIKit::UIColor& base(std::size_t index);
// Returns entry `index` (a Color entry gives the UIColor it wraps), built on first use.
const UIKit::UIColor& entry(std::size_t index);

}  // namespace VurizUI::palette
