#include "FailingRecord.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Foundation/JSONSerialization.h"

namespace EventPipeline::detail {

using Foundation::AnyValue;

FailingRecord parseFailingRecord(std::string_view text, double latestRetryAt) {
    FailingRecord read;
    try {
        const AnyValue saved = Foundation::JSONSerialization::jsonObject(text);
        const auto* entries = saved.asDictionary();
        if (!entries) throw std::runtime_error("not an object");
        for (const auto& [name, value] : *entries) {
            const auto* count = value.asInteger();
            if (!count && value.asDictionary()) count = value["rounds"].asInteger();
            if (!count || *count <= 0) {
                read.repaired = true;
                continue;
            }
            FailingBatch entry;
            entry.rounds = static_cast<unsigned>(std::min<std::int64_t>(*count, kMostCountedRounds));
            if (value.asDictionary()) {
                if (const auto* at = value["retryAt"].asDouble(); at && std::isfinite(*at)) {
                    entry.retryAt = *at;
                } else if (const auto* whole = value["retryAt"].asInteger()) {
                    entry.retryAt = static_cast<double>(*whole);
                }
            }
            if (entry.retryAt > latestRetryAt) {
                entry.retryAt = latestRetryAt;
                read.repaired = true;
            }
            read.entries[name] = entry;
        }
    } catch (const std::exception&) { read = {.repaired = true, .unreadable = true}; }
    return read;
}

std::string failingRecordText(const std::map<std::string, FailingBatch>& entries) {
    AnyValue::Dictionary saved;
    for (const auto& [name, entry] : entries) {
        saved[name] =
            AnyValue::Dictionary{{"rounds", static_cast<std::int64_t>(entry.rounds)}, {"retryAt", entry.retryAt}};
    }
    return Foundation::JSONSerialization::string(AnyValue(saved));
}

}  // namespace EventPipeline::detail
