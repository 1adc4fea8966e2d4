/*
 * Turns the constant palette tables into colours on demand. A lookup by index goes to a lazy
 * table, whose guard runs the builder for that one row on its first read and hands out the same
 * object afterwards. Entries may draw on base colours, design tokens or other entries, so building
 * one can trigger the building of others.
 */
#include <deque>

#include "Dispatch/Once.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/UIColorExt.h"
#include "palette/PaletteTables.h"

namespace VurizUI::palette {
namespace {

// A table of colours, each built on its first read by its own once-only guard and never destroyed,
// so that it stays valid for code that runs during static destruction.
template <class Build>
std::deque<Dispatch::Lazy<UIKit::UIColor>>& lazyColours(std::size_t count, Build build) {
    // A deque builds each guard in place and does not move the earlier ones as it grows, as a
    // vector would.
    auto* table = new std::deque<Dispatch::Lazy<UIKit::UIColor>>();
    // The builder and index are captured by value because the lambda runs long after this loop has
    // ended.
    for (std::size_t i = 0; i < count; ++i) table->emplace_back([build, i] { return build(i); });
    return *table;
}

UIKit::UIColor makePart(const PartSpec& part) {
    switch (part.kind) {
        case PartKind::base:
            return base(static_cast<std::size_t>(part.base));
        case PartKind::baseWithAlpha:
            return base(static_cast<std::size_t>(part.base)).withAlphaComponent(part.alpha);
        case PartKind::hex:
            return UIColorExt::hex(part.hex);
    }
    return UIKit::UIColor();
}

UIKit::UIColor makeEntry(const EntrySpec& spec) {
    switch (spec.kind) {
        case EntryKind::color:
        case EntryKind::fixed:
            return UIColorExt::hex(spec.hex);
        case EntryKind::fixedWithAlpha:
            return UIColorExt::hex(spec.hex, 1).withAlphaComponent(spec.alpha);
        case EntryKind::adaptive:
            return UIColorExt::lightDark(makePart(spec.light), makePart(spec.dark));
        case EntryKind::tokenAlias:
            return spec.token().uiColor();
        case EntryKind::entryAlias:
            // Goes through the other entry's own guard, so a chain of aliases must never lead back
            // to the entry being built.
            return entry(static_cast<std::size_t>(spec.entry));
        case EntryKind::baseAlias:
            return base(static_cast<std::size_t>(spec.base));
        case EntryKind::baseWithAlpha:
            return base(static_cast<std::size_t>(spec.base)).withAlphaComponent(spec.alpha);
    }
    return UIKit::UIColor();
}

}  // namespace

const UIKit::UIColor& base(std::size_t index) {
    static auto& bases =
        lazyColours(kBaseCount, [](std::size_t i) { return UIColorExt::hex(kBases[i].hex, kBases[i].alpha); });
    // The index must be below kBaseCount, as operator[] does no range check.
    return bases[index].get();
}

const UIKit::UIColor& entry(std::size_t index) {
    static auto& entries = lazyColours(kEntryCount, [](std::size_t i) { return makeEntry(kEntries[i]); });
    return entries[index].get();
}

}  // namespace VurizUI::palette
