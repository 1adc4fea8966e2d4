// VurizLocalizationFormatArgument: one argument of a formatted text key.
//
// A tagged union of seven cases (string, int, double, uInt, int64, uInt64, character). The
// formatter hands `string` and `character` to the "%@" directive, integers to the integer
// directives and `double` to the floating-point ones; see VurizLocalizationKey.
// Equality: same case and equal payload; strings by canonical equivalence, integers by value,
// doubles by floating-point equality (NaN is never equal, +0 equals -0). An `int` never equals an
// `int64` of the same value.
//   auto argument = VurizLocalizationFormatArgument::int_(5);
#pragma once

#include <VurizLocalization/Export.h>

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace VurizLocalization {

class VURIZ_LOCALIZATION_EXPORT VurizLocalizationFormatArgument {
public:
    // A text, consumed by "%@".
    struct String {
        std::string value;
    };
    // A signed machine-word integer (64 bits).
    struct Int {
        std::int64_t value;
    };
    // A 64-bit floating-point number, formatted without any locale.
    struct Double {
        double value;
    };
    // An unsigned machine-word integer (64 bits).
    struct UInt {
        std::uint64_t value;
    };
    // A 64-bit signed integer; distinct from `Int` for equality.
    struct Int64 {
        std::int64_t value;
    };
    // A 64-bit unsigned integer; distinct from `UInt` for equality.
    struct UInt64 {
        std::uint64_t value;
    };
    // One character (one extended grapheme cluster), handed to the formatter exactly like `String`.
    struct Character {
        std::string value;
    };
    using Storage = std::variant<String, Int, Double, UInt, Int64, UInt64, Character>;

    static VurizLocalizationFormatArgument string(std::string value) { return {String{std::move(value)}}; }
    static VurizLocalizationFormatArgument int_(std::int64_t value) { return {Int{value}}; }
    static VurizLocalizationFormatArgument double_(double value) { return {Double{value}}; }
    static VurizLocalizationFormatArgument uInt(std::uint64_t value) { return {UInt{value}}; }
    static VurizLocalizationFormatArgument int64(std::int64_t value) { return {Int64{value}}; }
    static VurizLocalizationFormatArgument uInt64(std::uint64_t value) { return {UInt64{value}}; }
    // Holds the text as given; the caller passes one character.
    static VurizLocalizationFormatArgument character(std::string value) { return {Character{std::move(value)}}; }

    // Returns the payload when this argument is of that case, else null.
    const String* asString() const { return std::get_if<String>(&storage_); }
    const Int* asInt() const { return std::get_if<Int>(&storage_); }
    const Double* asDouble() const { return std::get_if<Double>(&storage_); }
    const UInt* asUInt() const { return std::get_if<UInt>(&storage_); }
    const Int64* asInt64() const { return std::get_if<Int64>(&storage_); }
    const UInt64* asUInt64() const { return std::get_if<UInt64>(&storage_); }
    const Character* asCharacter() const { return std::get_if<Character>(&storage_); }

    // Calls `visitor` with the payload of the case this argument holds.
    template <class Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit(std::forward<Visitor>(visitor), storage_);
    }

    // Returns whether both are the same case with equal payloads (see the file comment).
    friend VURIZ_LOCALIZATION_EXPORT bool operator==(const VurizLocalizationFormatArgument& lhs,
                                                     const VurizLocalizationFormatArgument& rhs);

private:
    VurizLocalizationFormatArgument(Storage storage)
        : storage_(std::move(storage)) {}  // NOLINT: private, implicit for the factories

    Storage storage_;
};

}  // namespace VurizLocalization
