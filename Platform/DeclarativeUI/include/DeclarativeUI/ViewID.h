// ViewID: a hashable identity value given to `ForEach` items and to `.id(...)`.
//
// Integers and strings are kept apart ("1" is not 1). The text form ("i:1", "s:abc") is what the
// structural identity path uses.
//   ForEach(lessons, [](const Lesson& l) { return ViewID(l.id); }, ...)
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace DeclarativeUI {

class ViewID {
public:
    template <std::integral T>
    ViewID(T value) : value_(static_cast<std::int64_t>(value)) {}   // NOLINT(implicit)
    ViewID(std::string value) : value_(std::move(value)) {}         // NOLINT(implicit)
    ViewID(std::string_view value) : value_(std::string(value)) {}  // NOLINT(implicit)
    ViewID(const char* value) : value_(std::string(value)) {}       // NOLINT(implicit)

    // Returns the identity text: "i:<integer>" or "s:<string>".
    std::string text() const;
    friend bool operator==(const ViewID&, const ViewID&) = default;

private:
    std::variant<std::int64_t, std::string> value_;
};

}  // namespace DeclarativeUI
