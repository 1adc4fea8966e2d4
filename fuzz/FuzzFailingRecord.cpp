// Fuzzes the analytics pipeline's record of failing batches as a damaged disk or another writer
// leaves it (the pipeline reads it only within the size its queue's batches bound). Nothing may crash
// or throw; every entry kept counts 1 to 30 rounds and ends its wait no later than the latest given;
// the entries are no more than the text can hold (each takes at least 6 bytes, `"":1,`); read in
// small pieces and keeping only some names, it gives the same verdict and just those entries; and a
// record read without repair is written back as the same entries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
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
    // Read a piece at a time, keeping only some names: those entries and no others, the rest stale.
    std::string_view rest = text;
    const std::function<std::size_t(char*, std::size_t)> piece = [&rest](char* buffer, std::size_t room) {
        const std::size_t n = std::min<std::size_t>({room, rest.size(), 7});
        std::copy_n(rest.data(), n, buffer);
        rest.remove_prefix(n);
        return n;
    };
    const std::function<bool(const std::string&)> even = [](const std::string& name) { return name.size() % 2 == 0; };
    const FailingRecord some = readFailingRecord(piece, latest, even);
    if (some.unreadable != read.unreadable) VurizFuzz::fail("read in pieces, another verdict", std::string(text));
    for (const auto& [name, entry] : read.entries) {
        const auto kept = some.entries.find(name);
        if (even(name) != (kept != some.entries.end()) || (even(name) && kept->second != entry)) {
            VurizFuzz::fail("an entry kept against its name, or changed", std::string(text));
        }
    }
    if (some.entries.size() > read.entries.size()) VurizFuzz::fail("kept more than read", std::string(text));
    if (!read.repaired) {
        const FailingRecord again = parseFailingRecord(failingRecordText(read.entries), latest);
        if (again.entries != read.entries || again.repaired) {
            VurizFuzz::fail("the record does not read back as written", std::string(text));
        }
    }
    return 0;
}
