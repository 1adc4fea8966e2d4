// Settings: the pipeline's remote settings, as the settings endpoint serves them.
//
// A JSON object whose "integrations" entry holds one object per destination key. Destinations read
// their own entry (`integration(key)`) or decode it into a type of theirs (`decodeIntegration<T>`,
// none when the entry is missing or does not decode). A plain value; thread-safe to read.
//
//   auto config = settings.decodeIntegration<AttributionConfiguration>("Attribution");
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/AnyValue.h"
#include "Foundation/DecodingError.h"
#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONSerialization.h"

namespace EventPipeline {

struct Settings {
    Foundation::AnyValue::Dictionary raw;

    // Returns the entry under "integrations" → `key` when it is an object, else none.
    std::optional<Foundation::AnyValue::Dictionary> integration(std::string_view key) const {
        const auto* entry = raw.count("integrations") ? raw.at("integrations")[key].asDictionary() : nullptr;
        if (entry == nullptr) return std::nullopt;
        return *entry;
    }

    // Decodes the entry of destination `key` as a T; none when it is missing or does not decode.
    template <typename T>
    std::optional<T> decodeIntegration(std::string_view key) const {
        auto entry = integration(key);
        if (!entry) return std::nullopt;
        try {
            return Foundation::JSONDecoder().decode<T>(Foundation::JSONSerialization::string(*entry));
        } catch (const Foundation::DecodingError&) { return std::nullopt; } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace EventPipeline
