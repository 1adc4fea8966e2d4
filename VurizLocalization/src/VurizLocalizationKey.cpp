/*
 * Builds localization keys of four kinds, each wrapping its text in a KeyText. KeyText built from
 * a string shares one reference-counted heap block among its copies, while catalogued keys are
 * given an offset and length instead of a string.
 */
#include "VurizLocalization/VurizLocalizationKey.h"

#include "Foundation/Unicode.h"

#include <atomic>

namespace VurizLocalization {

// Text owned by one or more KeyText copies; freed by the last of them.
struct KeyText::Owned {
    explicit Owned(std::string ownedText) : text(std::move(ownedText)) {}
    // Starts at one for the KeyText that creates the block, so its constructor doesn't call
    // retain.
    std::atomic<long> references{1};
    std::string text;
};

KeyText::KeyText(std::string text) : owned_(new Owned(std::move(text))) {
    // The view is taken from the stored string, after the move: a short string may keep its
    // characters inside the object, so an earlier pointer could dangle.
    data_ = owned_->text.data();
    size_ = owned_->text.size();
}

void KeyText::retain(Owned* owned) noexcept { owned->references.fetch_add(1, std::memory_order_relaxed); }

void KeyText::release(Owned* owned) noexcept {
    // fetch_sub returns the count before the decrement, so 1 means this was the last owner.
    // Acquire-release ordering makes the other owners' earlier accesses happen before the delete.
    if (owned->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete owned;
}

// Compares by canonical equivalence, not bytes: a precomposed "é" equals "e" followed by a
// combining acute accent.
bool operator==(const KeyText& lhs, const KeyText& rhs) {
    return Foundation::Unicode::canonicallyEquivalent(lhs.view(), rhs.view());
}

VurizLocalizationKey VurizLocalizationKey::localizationKey(std::string rawKey) {
    return VurizLocalizationKey(LocalizationKey{KeyText(std::move(rawKey))});
}

VurizLocalizationKey VurizLocalizationKey::formattedLocalizationKey(
    std::string rawKey, std::vector<VurizLocalizationFormatArgument> arguments) {
    return VurizLocalizationKey(FormattedLocalizationKey{KeyText(std::move(rawKey)), std::move(arguments)});
}

VurizLocalizationKey VurizLocalizationKey::unlocalizedPlaceholder(std::string text) {
    return VurizLocalizationKey(UnlocalizedPlaceholder{KeyText(std::move(text))});
}

VurizLocalizationKey VurizLocalizationKey::alreadyLocalized(std::string text) {
    return VurizLocalizationKey(AlreadyLocalized{KeyText(std::move(text))});
}

VurizLocalizationKey VurizLocalizationKey::cataloguedFormatted(std::uint32_t offset, std::uint32_t length,
                                                               std::vector<VurizLocalizationFormatArgument> arguments) {
    return VurizLocalizationKey(FormattedLocalizationKey{KeyText::catalogued(offset, length), std::move(arguments)});
}

}  // namespace VurizLocalization
