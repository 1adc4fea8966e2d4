// An application version read from text such as "3.14.2", "v1.2" or "3.14.2 (512)".
//
// The version's components are the runs of decimal digits in the text (digits of any script);
// everything else only separates. Versions compare by their components as numbers, left to
// right, a missing trailing component counting as zero: "1.10" > "1.9", "1.2" == "v1.2" == "1.2.0".
// Digit runs of any length compare without overflow.
//
//   Version("3.14.2 (512)") > Version("3.14.2");  // true
#pragma once

#include <compare>
#include <string>
#include <vector>

namespace VurizFoundation {

class Version {
public:
    // Reads `value`; never fails. A text without digits has no components.
    explicit Version(std::string value);

    // Returns the text the version was made from, unchanged.
    const std::string& value() const { return value_; }
    // Returns the runs of decimal digits of the text, in order.
    const std::vector<std::string>& components() const { return components_; }
    // Returns "v" followed by the text (so "v1.2" gives "vv1.2").
    std::string description() const { return "v" + value_; }

    // Orders by the numeric components, missing trailing components counting as zero.
    friend std::strong_ordering operator<=>(const Version& a, const Version& b);
    // Returns whether the comparison gives "same" (the texts may differ).
    friend bool operator==(const Version& a, const Version& b) { return (a <=> b) == 0; }

private:
    std::string value_;
    std::vector<std::string> components_;
};

}  // namespace VurizFoundation
