// The 32 ASCII special characters of the password rules, in their documented order.
#pragma once

#include <string_view>

namespace VurizFoundation::detail {

inline constexpr std::string_view kSpecialCharacters = "~`!@#$%^&*()_-+={[}]|\\:;\"'<,>.?/";

// Returns whether `scalar` is one of the 32 special characters.
constexpr bool isSpecialCharacter(char32_t scalar) {
    return scalar < 0x80 && kSpecialCharacters.find(static_cast<char>(scalar)) != std::string_view::npos;
}

}  // namespace VurizFoundation::detail
