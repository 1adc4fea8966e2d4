// Optional URL fields of remote models: absent text stays absent, text that is no URL becomes none.
#pragma once

#include <optional>
#include <string>

#include "Foundation/URL.h"

namespace SharedModels::detail {

inline std::optional<Foundation::URL> optionalURL(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return Foundation::URL::fromString(*text);
}

}  // namespace SharedModels::detail
