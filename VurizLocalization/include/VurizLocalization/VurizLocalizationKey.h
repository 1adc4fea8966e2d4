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
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Foundation {
class Bundle;
}

namespace VurizLocalization {

namespace detail {
// The raw keys of the text-key catalogue, back to back (generated with the catalogue).
extern VURIZ_LOCALIZATION_EXPORT const char catalogueText[];
}  // namespace detail

// KeyText: the text payload of a key. Either a view of fixed data that lives as long as the
// library (copying it allocates nothing), or a string the value owns (shared between copies).
// The catalogue's raw keys are fixed data named by offset and length in the catalogue's text, so
// its constants hold no pointers and stay in read-only pages. Compares by canonical equivalence.
class VURIZ_LOCALIZATION_EXPORT KeyText {
public:
    constexpr KeyText() = default;
    // Keeps a view of text with static storage duration.
    static constexpr KeyText fixed(std::string_view text) {
        KeyText result;
        result.data_ = text.data();
        result.size_ = text.size();
        return result;
    }
    // Takes ownership of `text`.
    explicit KeyText(std::string text);
    constexpr KeyText(const KeyText& other) noexcept : data_(other.data_), size_(other.size_), owned_(other.owned_) {
        if (owned_ != nullptr) retain(owned_);
    }
    constexpr KeyText(KeyText&& other) noexcept : data_(other.data_), size_(other.size_), owned_(other.owned_) {
        other.data_ = nullptr;
        other.size_ = 0;
        other.owned_ = nullptr;
    }
    constexpr KeyText& operator=(KeyText other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(owned_, other.owned_);
        return *this;
    }
    constexpr ~KeyText() {
        if (owned_ != nullptr) release(owned_);
    }

    constexpr std::string_view view() const {
        if (data_ != nullptr || size_ == 0) return {data_, size_};
        return {detail::catalogueText + (size_ >> 32), size_ & 0xffff'ffffU};
    }
    constexpr operator std::string_view() const { return view(); }  // NOLINT: reads as a string
    std::string str() const { return std::string(view()); }

    // Returns whether both texts are canonically equivalent (same NFC form), case-sensitive.
    friend VURIZ_LOCALIZATION_EXPORT bool operator==(const KeyText& lhs, const KeyText& rhs);

private:
    friend class VurizLocalizationKey;
    struct Owned;
    static void retain(Owned* owned) noexcept;
    static void release(Owned* owned) noexcept;
    // The catalogue's text from `offset`, `length` bytes long (never empty).
    static constexpr KeyText catalogued(std::uint32_t offset, std::uint32_t length) {
        KeyText result;
        result.size_ = std::uint64_t{offset} << 32 | length;
        return result;
    }

    // With `data_` null and `size_` not zero, the text is in the catalogue's text: its offset in
    // the high 32 bits of `size_`, its length in the low ones.
    const char* data_ = nullptr;
    std::uint64_t size_ = 0;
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

private:
    enum class Case : unsigned char {
        localizationKey,
        formattedLocalizationKey,
        unlocalizedPlaceholder,
        alreadyLocalized
    };
    // The payload of the case in `case_`. A tagged union rather than std::variant: the catalogue's
    // constants are constant-initialised, and not every standard library can build a variant of
    // alternatives with non-trivial destructors in a constant expression (libstdc++ 12 under clang).
    union Payload {
        constexpr explicit Payload(LocalizationKey key) : localizationKey(std::move(key)) {}
        constexpr explicit Payload(FormattedLocalizationKey key) : formattedLocalizationKey(std::move(key)) {}
        constexpr explicit Payload(UnlocalizedPlaceholder key) : unlocalizedPlaceholder(std::move(key)) {}
        constexpr explicit Payload(AlreadyLocalized key) : alreadyLocalized(std::move(key)) {}
        constexpr ~Payload() {}  // the owner destroys the member of its case

        LocalizationKey localizationKey;
        FormattedLocalizationKey formattedLocalizationKey;
        UnlocalizedPlaceholder unlocalizedPlaceholder;
        AlreadyLocalized alreadyLocalized;
    };

    // The helpers below come ahead of the members that use them: clang needs their deduced return
    // types and constant values at that point.
    // Returns the case that holds payloads of type T.
    template <class T>
    static constexpr Case caseOf() {
        if constexpr (std::is_same_v<T, LocalizationKey>)
            return Case::localizationKey;
        else if constexpr (std::is_same_v<T, FormattedLocalizationKey>)
            return Case::formattedLocalizationKey;
        else if constexpr (std::is_same_v<T, UnlocalizedPlaceholder>)
            return Case::unlocalizedPlaceholder;
        else
            return Case::alreadyLocalized;
    }
    // Returns the payload when it is of type T, else null.
    template <class T>
    constexpr const T* payloadIf() const {
        if (case_ != caseOf<T>()) return nullptr;
        if constexpr (std::is_same_v<T, LocalizationKey>)
            return &payload_.localizationKey;
        else if constexpr (std::is_same_v<T, FormattedLocalizationKey>)
            return &payload_.formattedLocalizationKey;
        else if constexpr (std::is_same_v<T, UnlocalizedPlaceholder>)
            return &payload_.unlocalizedPlaceholder;
        else
            return &payload_.alreadyLocalized;
    }
    // Calls `visitor` with the payload of `self`'s case, const when `self` is.
    template <class Self, class Visitor>
    static constexpr decltype(auto) dispatch(Self& self, Visitor&& visitor) {
        switch (self.case_) {
            case Case::localizationKey:
                return std::forward<Visitor>(visitor)(self.payload_.localizationKey);
            case Case::formattedLocalizationKey:
                return std::forward<Visitor>(visitor)(self.payload_.formattedLocalizationKey);
            case Case::unlocalizedPlaceholder:
                return std::forward<Visitor>(visitor)(self.payload_.unlocalizedPlaceholder);
            case Case::alreadyLocalized:
                break;
        }
        return std::forward<Visitor>(visitor)(self.payload_.alreadyLocalized);
    }

public:
    static VurizLocalizationKey localizationKey(std::string rawKey);
    static VurizLocalizationKey formattedLocalizationKey(std::string rawKey,
                                                         std::vector<VurizLocalizationFormatArgument> arguments);
    static VurizLocalizationKey unlocalizedPlaceholder(std::string text);
    static VurizLocalizationKey alreadyLocalized(std::string text);

    constexpr VurizLocalizationKey(const VurizLocalizationKey& other)
        : case_(other.case_), payload_(dispatch(other, [](const auto& payload) { return Payload(payload); })) {}
    constexpr VurizLocalizationKey(VurizLocalizationKey&& other) noexcept
        : case_(other.case_), payload_(dispatch(other, [](auto& payload) { return Payload(std::move(payload)); })) {}
    VurizLocalizationKey& operator=(VurizLocalizationKey other) noexcept {
        destroyPayload();
        case_ = other.case_;
        ::new (static_cast<void*>(&payload_))
            Payload(dispatch(other, [](auto& payload) { return Payload(std::move(payload)); }));
        return *this;
    }
    constexpr ~VurizLocalizationKey() { destroyPayload(); }

    bool isLocalizationKey() const { return case_ == Case::localizationKey; }
    bool isFormattedLocalizationKey() const { return case_ == Case::formattedLocalizationKey; }
    bool isUnlocalizedPlaceholder() const { return case_ == Case::unlocalizedPlaceholder; }
    bool isAlreadyLocalized() const { return case_ == Case::alreadyLocalized; }
    const LocalizationKey* asLocalizationKey() const { return payloadIf<LocalizationKey>(); }
    const FormattedLocalizationKey* asFormattedLocalizationKey() const { return payloadIf<FormattedLocalizationKey>(); }
    const UnlocalizedPlaceholder* asUnlocalizedPlaceholder() const { return payloadIf<UnlocalizedPlaceholder>(); }
    const AlreadyLocalized* asAlreadyLocalized() const { return payloadIf<AlreadyLocalized>(); }

    // Calls `visitor` with the payload of the case this key holds (every call must return the
    // same type).
    template <class Visitor>
    constexpr decltype(auto) visit(Visitor&& visitor) const {
        return dispatch(*this, std::forward<Visitor>(visitor));
    }

    // Returns the key's text in the current language, from the default table of the library's
    // resource bundle. Locates that bundle first (stopping the process when there is none).
    std::string localized() const;
    // Returns the key's text from `table` (none: the default table) of `bundle` (null: the
    // library's resource bundle).
    std::string localized(std::optional<std::string_view> table,
                          const std::shared_ptr<Foundation::Bundle>& bundle) const;

    // Returns whether both keys are the same case with equal payloads.
    friend bool operator==(const VurizLocalizationKey& lhs, const VurizLocalizationKey& rhs) {
        return lhs.case_ == rhs.case_ && lhs.visit([&rhs](const auto& payload) {
            return payload == *rhs.payloadIf<std::remove_cvref_t<decltype(payload)>>();
        });
    }

    // The text-key catalogue.
#include <VurizLocalization/VurizLocalizationKeyMembers.inc>

private:
    template <class T>
        requires std::is_constructible_v<Payload, T>
    constexpr explicit VurizLocalizationKey(T payload) : case_(caseOf<T>()), payload_(std::move(payload)) {}
    // The catalogue's keys: raw keys by offset and length in the catalogue's text.
    static constexpr VurizLocalizationKey cataloguedKey(std::uint32_t offset, std::uint32_t length) {
        return VurizLocalizationKey(LocalizationKey{KeyText::catalogued(offset, length)});
    }
    static VurizLocalizationKey cataloguedFormatted(std::uint32_t offset, std::uint32_t length,
                                                    std::vector<VurizLocalizationFormatArgument> arguments);
    // The catalogue's constants in catalogue order, which its members name: one object, whose
    // destructor the library registers once at start-up.
    static const VurizLocalizationKey catalogueConstants[];

    constexpr void destroyPayload() noexcept {
        dispatch(*this, [](auto& payload) { std::destroy_at(&payload); });
    }

    Case case_;
    Payload payload_;
};

}  // namespace VurizLocalization
