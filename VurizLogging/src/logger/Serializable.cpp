/*
 * Turns a variant value into text by visiting whichever alternative it holds: strings pass through
 * unquoted, booleans become words, and anything else goes to Foundation's description.
 */
#include "VurizLogging/Serializable.hpp"

#include "Foundation/Description.h"

namespace VurizLogging {

std::string plainText(const Serializable& value) {
    return std::visit(
        [](const auto& item) -> std::string {
            using T = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return item;
            } else if constexpr (std::is_same_v<T, bool>) {
                return item ? "true" : "false";
            } else {
                return Foundation::description(item);
            }
        },
        value);
}

}  // namespace VurizLogging
