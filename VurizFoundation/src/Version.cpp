/*
 * Splits a version text into its runs of decimal digits and orders versions by comparing those
 * runs as numbers from left to right. Whatever is not a digit only separates, so "v1.2" and "1.2"
 * order as equal. Components stay strings, so their length has no numeric limit.
 */
#include "VurizFoundation/Version.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <string_view>

#include "detail/Utf.h"

namespace VurizFoundation {
namespace {

// Returns the decimal value of each digit of `component` as an ASCII digit, without leading zeros.
std::string digitValues(std::string_view component) {
    // Expects digits only, since u_charDigitValue gives -1 for anything else; the constructor and
    // the "0" filler ensure this. "007" becomes "7" and "0" becomes an empty string.
    std::string digits;
    detail::anyScalar(component, [&](UChar32 scalar) {
        const auto value = u_charDigitValue(scalar);
        if (!(digits.empty() && value == 0)) digits.push_back(static_cast<char>('0' + value));
        return false;
    });
    return digits;
}

std::strong_ordering compareComponent(std::string_view a, std::string_view b) {
    const std::string left = digitValues(a);
    const std::string right = digitValues(b);
    // With leading zeros gone, the longer number is the larger: "10" beats "9". At equal length,
    // character order is numeric order.
    if (left.size() != right.size()) return left.size() <=> right.size();
    const int order = left.compare(right);
    return order <=> 0;
}

}  // namespace

Version::Version(std::string value) : value_(std::move(value)) {
    std::string current;
    detail::anyScalar(value_, [&](UChar32 scalar) {
        if (u_charType(scalar) == U_DECIMAL_DIGIT_NUMBER) {
            detail::appendScalar(current, scalar);
        } else if (!current.empty()) {
            components_.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is cleared before the next run is
            // collected.
            current.clear();
        }
        return false;
    });
    if (!current.empty()) components_.push_back(std::move(current));
}

std::strong_ordering operator<=>(const Version& a, const Version& b) {
    const std::size_t count = std::max(a.components_.size(), b.components_.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Missing components count as zero, so "1.2" and "1.2.0" order as equal, as do a text
        // without digits and "0".
        const std::string_view left = i < a.components_.size() ? std::string_view(a.components_[i]) : "0";
        const std::string_view right = i < b.components_.size() ? std::string_view(b.components_[i]) : "0";
        if (const auto order = compareComponent(left, right); order != 0) return order;
    }
    return std::strong_ordering::equal;
}

}  // namespace VurizFoundation
