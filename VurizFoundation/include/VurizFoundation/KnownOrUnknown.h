// KnownOrUnknown<T>: a value of an open enumeration: either one the client knows (`known`, a T) or
// the raw string, exactly as received, that matched none of them (`unknown`).
//
// Lets a model keep a server value added after the client was built, for logging and writing back.
// Equality: two known values compare by T's equality; two unknown ones by canonical equivalence of
// their raw strings (no case folding); a known value never equals an unknown one, even when the raw
// string is the raw value of the known case. `UnknownValueError` is a plain error with a message
// for callers that reject unknown values. Plain values; copies are independent.
//
//   auto type = KnownOrUnknown<LessonType>::unknown("hologram");
//   if (const LessonType* known = type.asKnown()) show(*known);
#pragma once

#include <concepts>
#include <exception>
#include <string>
#include <utility>
#include <variant>

#include "Foundation/NSError.h"
#include "Foundation/Unicode.h"

namespace VurizFoundation {

template <typename T>
class KnownOrUnknown {
public:
    // Makes a known value.
    static KnownOrUnknown known(T value) { return KnownOrUnknown(Known{std::move(value)}); }
    // Makes an unknown value holding `rawValue` as received.
    static KnownOrUnknown unknown(std::string rawValue) { return KnownOrUnknown(Unknown{std::move(rawValue)}); }

    // Returns whether this is a known value.
    bool isKnown() const { return std::holds_alternative<Known>(storage_); }
    // Returns the known value, or null for an unknown one.
    const T* asKnown() const {
        const auto* known = std::get_if<Known>(&storage_);
        return known ? &known->value : nullptr;
    }
    // Returns the raw string of an unknown value, or null for a known one.
    const std::string* asUnknown() const {
        const auto* unknown = std::get_if<Unknown>(&storage_);
        return unknown ? &unknown->rawValue : nullptr;
    }

    // Calls `onKnown(value)` or `onUnknown(rawValue)`.
    template <typename OnKnown, typename OnUnknown>
    decltype(auto) visit(OnKnown&& onKnown, OnUnknown&& onUnknown) const {
        if (const T* value = asKnown()) return onKnown(*value);
        return onUnknown(*asUnknown());
    }

    friend bool operator==(const KnownOrUnknown& lhs, const KnownOrUnknown& rhs)
        requires std::equality_comparable<T>
    {
        if (lhs.isKnown() != rhs.isKnown()) return false;
        if (lhs.isKnown()) return *lhs.asKnown() == *rhs.asKnown();
        return Foundation::Unicode::canonicallyEquivalent(*lhs.asUnknown(), *rhs.asUnknown());
    }

private:
    struct Known {
        T value;
    };
    struct Unknown {
        std::string rawValue;
    };
    explicit KnownOrUnknown(std::variant<Known, Unknown> storage) : storage_(std::move(storage)) {}

    std::variant<Known, Unknown> storage_;
};

// An error carrying only a human-readable, unlocalized message; thrown as itself.
class UnknownValueError final : public Foundation::Error, public std::exception {
public:
    explicit UnknownValueError(std::string message) : message(std::move(message)) {}

    std::string message;

    const char* what() const noexcept override { return message.c_str(); }
    std::string debugDescription() const override { return message; }

    friend bool operator==(const UnknownValueError& lhs, const UnknownValueError& rhs) {
        return lhs.message == rhs.message;
    }
};

}  // namespace VurizFoundation
