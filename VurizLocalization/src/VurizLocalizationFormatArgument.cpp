/*
 * Compares two format arguments by dispatching on the cases both hold; equality needs the same
 * case as well as an equal value.
 */
#include "VurizLocalization/VurizLocalizationFormatArgument.h"

#include "Foundation/Unicode.h"

namespace VurizLocalization {

namespace {

using Argument = VurizLocalizationFormatArgument;

// Text uses canonical equivalence, so a precomposed "é" equals "e" plus a combining accent.
struct PayloadEqual {
    bool operator()(const Argument::String& a, const Argument::String& b) const {
        return Foundation::Unicode::canonicallyEquivalent(a.value, b.value);
    }
    bool operator()(const Argument::Character& a, const Argument::Character& b) const {
        return Foundation::Unicode::canonicallyEquivalent(a.value, b.value);
    }
    bool operator()(const Argument::Int& a, const Argument::Int& b) const { return a.value == b.value; }
    bool operator()(const Argument::Double& a, const Argument::Double& b) const { return a.value == b.value; }
    bool operator()(const Argument::UInt& a, const Argument::UInt& b) const { return a.value == b.value; }
    bool operator()(const Argument::Int64& a, const Argument::Int64& b) const { return a.value == b.value; }
    bool operator()(const Argument::UInt64& a, const Argument::UInt64& b) const { return a.value == b.value; }
    // Chosen only when no overload above fits, so Int 1 and Int64 1 differ. A new case needs its
    // own overload, or two equal values of it would land here and compare unequal.
    template <class A, class B>
    bool operator()(const A&, const B&) const {
        return false;  // different cases are never equal
    }
};

}  // namespace

bool operator==(const Argument& lhs, const Argument& rhs) {
    return std::visit(PayloadEqual{}, lhs.storage_, rhs.storage_);
}

}  // namespace VurizLocalization
