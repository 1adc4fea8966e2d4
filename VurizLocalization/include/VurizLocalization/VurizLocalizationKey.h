// VurizLocalizationKey: names one text of the product and turns it into display text.
//
// A value with four cases: `localizationKey` (a raw key of the string tables),
// `formattedLocalizationKey` (a raw key whose text is a printf-style format, with typed arguments),
// `unlocalizedPlaceholder` (shown as "<text>", no lookup) and `alreadyLocalized` (shown as is).
// `localized()` resolves a key through the current Localizer: the current language's table, then
// English, then the raw key itself; it never fails. Keys compare by case and payload, strings by
// canonical equivalence; they have no hash.
//
// The text-key catalogue is a set of static members of this class, generated from data/keys.tsv:
// a plain key is a constant (fixed data in the library; naming it allocates nothing), a formatted
// key a function taking its arguments plus a constant `unformatted_<name>` for the bare format.
// Files that only pass keys around should include VurizLocalizationKeyFwd.h instead.
//   Text(VurizLocalizationKey::durationMinutes(5));    std::string s =
//   VurizLocalizationKey::homeTabTitle.localized();
#pragma once

#include <VurizLocalization/Export.h>
#include <VurizLocalization/VurizLocalizationFormatArgument.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Foundation {
class Bundle;
}

namespace VurizLocalization {

// KeyText: the text payload of a key. Either a view of fixed data that lives as long as the
// library (the catalogue's raw keys; copying it allocates nothing), or a string the value owns
// (shared between copies). Compares by canonical equivalence.
class VURIZ_LOCALIZATION_EXPORT KeyText {
  public:
    constexpr KeyText() = default;
    // Keeps a view of text with static storage duration.
    static constexpr KeyText fixed(std::string_view text) {
        KeyText result;
        result.view_ = text;
        return result;
    }
    // Takes ownership of `text`.
    explicit KeyText(std::string text);
    constexpr KeyText(const KeyText& other) noexcept : view_(other.view_), owned_(other.owned_) {
        if (owned_ != nullptr) retain(owned_);
    }
    constexpr KeyText(KeyText&& other) noexcept : view_(other.view_), owned_(other.owned_) {
        other.view_ = {};
        other.owned_ = nullptr;
    }
    constexpr KeyText& operator=(KeyText other) noexcept {
        std::swap(view_, other.view_);
        std::swap(owned_, other.owned_);
        return *this;
    }
    constexpr ~KeyText() {
        if (owned_ != nullptr) release(owned_);
    }

    constexpr std::string_view view() const { return view_; }
    constexpr operator std::string_view() const { return view_; }  // NOLINT: reads as a string
    std::string str() const { return std::string(view_); }

    // Returns whether both texts are canonically equivalent (same NFC form), case-sensitive.
    friend VURIZ_LOCALIZATION_EXPORT bool operator==(const KeyText& lhs, const KeyText& rhs);

  private:
    struct Owned;
    static void retain(Owned* owned) noexcept;
    static void release(Owned* owned) noexcept;

    std::string_view view_;
    Owned* owned_ = nullptr;
};

class VURIZ_LOCALIZATION_EXPORT VurizLocalizationKey {
  public:
    // A raw key of the string tables.
    struct LocalizationKey {
        KeyText rawKey;
        friend bool operator==(const LocalizationKey&, const LocalizationKey&) = default;
    };
    // A raw key whose text is a format, filled with `arguments` in order.
    struct FormattedLocalizationKey {
        KeyText rawKey;
        std::vector<VurizLocalizationFormatArgument> arguments;
        friend bool operator==(const FormattedLocalizationKey&, const FormattedLocalizationKey&) = default;
    };
    // Text shown between "<" and ">" without lookup.
    struct UnlocalizedPlaceholder {
        KeyText text;
        friend bool operator==(const UnlocalizedPlaceholder&, const UnlocalizedPlaceholder&) = default;
    };
    // Text shown unchanged without lookup.
    struct AlreadyLocalized {
        KeyText text;
        friend bool operator==(const AlreadyLocalized&, const AlreadyLocalized&) = default;
    };
    using Storage =
        std::variant<LocalizationKey, FormattedLocalizationKey, UnlocalizedPlaceholder, AlreadyLocalized>;

    static VurizLocalizationKey localizationKey(std::string rawKey);
    static VurizLocalizationKey formattedLocalizationKey(
        std::string rawKey, std::vector<VurizLocalizationFormatArgument> arguments);
    static VurizLocalizationKey unlocalizedPlaceholder(std::string text);
    static VurizLocalizationKey alreadyLocalized(std::string text);

    bool isLocalizationKey() const { return std::holds_alternative<LocalizationKey>(storage_); }
    bool isFormattedLocalizationKey() const {
        return std::holds_alternative<FormattedLocalizationKey>(storage_);
    }
    bool isUnlocalizedPlaceholder() const { return std::holds_alternative<UnlocalizedPlaceholder>(storage_); }
    bool isAlreadyLocalized() const { return std::holds_alternative<AlreadyLocalized>(storage_); }
    const LocalizationKey* asLocalizationKey() const { return std::get_if<LocalizationKey>(&storage_); }
    const FormattedLocalizationKey* asFormattedLocalizationKey() const {
        return std::get_if<FormattedLocalizationKey>(&storage_);
    }
    const UnlocalizedPlaceholder* asUnlocalizedPlaceholder() const {
        return std::get_if<UnlocalizedPlaceholder>(&storage_);
    }
    const AlreadyLocalized* asAlreadyLocalized() const { return std::get_if<AlreadyLocalized>(&storage_); }

    // Calls `visitor` with the payload of the case this key holds.
    template <class Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit(std::forward<Visitor>(visitor), storage_);
    }

    // Returns the key's text in the current language, from the default table of the library's
    // resource bundle. Locates that bundle first (stopping the process when there is none).
    std::string localized() const;
    // Returns the key's text from `table` (none: the default table) of `bundle` (null: the
    // library's resource bundle).
    std::string localized(std::optional<std::string_view> table,
                          const std::shared_ptr<Foundation::Bundle>& bundle) const;

    // Returns whether both keys are the same case with equal payloads.
    friend bool operator==(const VurizLocalizationKey&, const VurizLocalizationKey&) = default;

    // The text-key catalogue.
#include <VurizLocalization/VurizLocalizationKeyMembers.inc>

  private:
    constexpr explicit VurizLocalizationKey(LocalizationKey key) : storage_(std::move(key)) {}
    explicit VurizLocalizationKey(Storage storage) : storage_(std::move(storage)) {}
    static constexpr VurizLocalizationKey fixedKey(std::string_view rawKey) {
        return VurizLocalizationKey(LocalizationKey{KeyText::fixed(rawKey)});
    }
    static VurizLocalizationKey fixedFormatted(std::string_view rawKey,
                                               std::vector<VurizLocalizationFormatArgument> arguments);

    Storage storage_;
};

}  // namespace VurizLocalization
