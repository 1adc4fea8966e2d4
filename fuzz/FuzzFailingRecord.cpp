// Fuzzes the analytics pipeline's record of failing batches as a damaged disk or another writer
// leaves it (the pipeline reads it only within the size its queue's batches bound). Nothing may crash
// or throw; every entry kept counts 1 to 30 rounds and ends its wait no later than the latest given;
// the entries are no more than the text can hold (each takes at least 6 bytes, `"":1,`); and a record
// read without repair is written back as the same entries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FailingRecord.h"
#include "FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace EventPipeline::detail;
    constexpr double latest = 1'797'000'300.25;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const FailingRecord read = parseFailingRecord(text, latest);
    if (read.unreadable && !read.entries.empty()) VurizFuzz::fail("an unreadable record kept entries", "");
    if (read.entries.size() > size / 6 + 1) VurizFuzz::fail("more entries than the text holds", std::string(text));
    for (const auto& [name, entry] : read.entries) {
        if (entry.rounds < 1 || entry.rounds > kMostCountedRounds) VurizFuzz::fail("rounds out of range", name);
        if (!(entry.retryAt <= latest)) VurizFuzz::fail("a wait past the latest", name);
    }
    if (!read.repaired) {
        const FailingRecord again = parseFailingRecord(failingRecordText(read.entries), latest);
        if (again.entries != read.entries || again.repaired) {
            VurizFuzz::fail("the record does not read back as written", std::string(text));
        }
    }
    return 0;
}
