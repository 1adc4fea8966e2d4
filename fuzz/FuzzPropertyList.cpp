// Fuzzes the property-list reader with arbitrary bytes (XML or binary, as an app-group defaults file
// holds them): nothing may crash or abort; a list that reads must write in both forms and read back
// as the same value (NaN equals NaN, for numbers and dates; XML keeps dates to the second, binary to
// the microsecond), and the value readers must not throw.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "Foundation/PropertyList.h"
#include "FuzzSupport.hpp"

namespace {

using Foundation::PlistValue;
using Foundation::PropertyListFormat;
using Foundation::PropertyListSerialization;

bool same(const PlistValue& a, const PlistValue& b, double dateTolerance) {
    if (a.kind() != b.kind()) return false;
    return a.visit([&](const auto& x) {
        return b.visit([&](const auto& y) -> bool {
            using X = std::decay_t<decltype(x)>;
            using Y = std::decay_t<decltype(y)>;
            if constexpr (!std::is_same_v<X, Y>) {
                return false;
            } else if constexpr (std::is_same_v<X, double>) {
                return x == y || (std::isnan(x) && std::isnan(y));
            } else if constexpr (std::is_same_v<X, Foundation::Date>) {
                const double a = x.timeIntervalSinceReferenceDate();
                const double b = y.timeIntervalSinceReferenceDate();
                return a == b || (std::isnan(a) && std::isnan(b)) || std::fabs(a - b) <= dateTolerance;
            } else if constexpr (std::is_same_v<X, PlistValue::Array>) {
                if (x.size() != y.size()) return false;
                for (std::size_t i = 0; i < x.size(); ++i) {
                    if (!same(x[i], y[i], dateTolerance)) return false;
                }
                return true;
            } else if constexpr (std::is_same_v<X, PlistValue::Dictionary>) {
                if (x.size() != y.size()) return false;
                for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
                    if (i->first != j->first || !same(i->second, j->second, dateTolerance)) return false;
                }
                return true;
            } else {
                return x == y;
            }
        });
    });
}

void readEveryValue(const PlistValue& value) {
    (void)value.boolValue();
    (void)value.integerValue();
    (void)value.doubleValue();
    (void)value.stringValue();
    (void)value.dictionaryValue("key");
    if (const auto* items = value.asArray()) {
        for (const auto& item : *items) readEveryValue(item);
    }
    if (const auto* entries = value.asDictionary()) {
        for (const auto& entry : *entries) readEveryValue(entry.second);
    }
}

void roundTrip(const PlistValue& value, PropertyListFormat format, double dateTolerance) {
    std::string bytes;
    try {
        bytes = PropertyListSerialization::data(value, format);
    } catch (const Foundation::PropertyListException& error) {
        // A value the form cannot hold (a NUL in a string, a date beyond the XML form) is refused.
        if (error.error().kind != Foundation::PropertyListError::Kind::unsupportedValue) {
            VurizFuzz::fail("a list that reads does not write", error.what());
        }
        return;
    }
    const char* name = format == PropertyListFormat::xml ? "XML" : "binary";
    try {
        const PlistValue back = PropertyListSerialization::propertyList(bytes);
        if (!same(value, back, dateTolerance)) VurizFuzz::fail("a list changed on its way through the form", name);
    } catch (const Foundation::PropertyListException& error) {
        VurizFuzz::fail("a written list does not read back", std::string(name) + ": " + error.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PlistValue value;
    try {
        value = PropertyListSerialization::propertyList(bytes);
    } catch (const Foundation::PropertyListException&) { return 0; }
    readEveryValue(value);
    roundTrip(value, PropertyListFormat::binary, 1e-3);
    roundTrip(value, PropertyListFormat::xml, 1.0);
    return 0;
}
