// Fuzzes the compiled string tables (".stringsbin" files beside a bundle's ".strings" tables, mapped
// from disk). The first byte picks what the rest is:
//   0: compiled-table bytes as found on disk: opened, and when they open, looked up;
//   1: the same bytes with their header made consistent (magic, version, sizes, checksum), so that
//      damage to the slots and strings behind a sound header is reached: they must open, and every
//      lookup answers none or a text inside the table's string area, never a read outside it;
//   2: a ".strings" text: when it parses, its compiled form must open and give every usable text
//      back under its key (and none where the text counts as absent).
// Only the harness's own checks and the sanitizers report findings.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/StringsTable.h"
#include "FuzzSupport.hpp"
#include "lookup/CompiledTable.h"

namespace {

namespace L = VurizLocalization::detail;

// The file layout (see lookup/CompiledTable.h).
constexpr std::size_t kCompiledHeaderSize = 64;
constexpr std::size_t kCompiledSlotSize = 24;

template <typename T>
T loadLittle(const char* at) {
    T value{};
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
void storeLittle(std::string& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Makes the header of `bytes` consistent with its size; false when the bytes cannot hold one slot.
bool repairHeader(std::string& bytes) {
    if (bytes.size() < kCompiledHeaderSize + kCompiledSlotSize) return false;
    std::memcpy(bytes.data(), "VZSTRTAB", 8);
    storeLittle<std::uint32_t>(bytes, 8, 2);
    const std::size_t room = (bytes.size() - kCompiledHeaderSize) / kCompiledSlotSize;
    std::size_t slots = loadLittle<std::uint32_t>(bytes.data() + 12);
    slots = std::bit_floor(std::clamp<std::size_t>(slots, 1, std::min<std::size_t>(room, 1u << 20)));
    storeLittle<std::uint32_t>(bytes, 12, static_cast<std::uint32_t>(slots));
    storeLittle<std::uint64_t>(bytes, 16, bytes.size());
    storeLittle<std::uint32_t>(bytes, 48,
                               loadLittle<std::uint32_t>(bytes.data() + 48) % static_cast<std::uint32_t>(slots));
    const std::size_t strings = bytes.size() - kCompiledHeaderSize - slots * kCompiledSlotSize;
    if (strings > UINT32_MAX) return false;
    storeLittle<std::uint32_t>(bytes, 52, static_cast<std::uint32_t>(strings));
    std::array<char, kCompiledHeaderSize> header{};
    std::memcpy(header.data(), bytes.data(), header.size());
    std::memset(header.data() + 56, 0, 8);
    storeLittle<std::uint64_t>(bytes, 56, L::hashBytes(std::string_view(header.data(), header.size()), 0));
    return true;
}

// Looks up the key of every slot (at most 512) that points inside the string area, and the empty
// key: each answer must lie inside the string area.
void lookUpSlots(const L::CompiledTableView& view, std::string_view bytes) {
    const std::size_t slots = loadLittle<std::uint32_t>(bytes.data() + 12);
    const std::size_t stringsAt = kCompiledHeaderSize + slots * kCompiledSlotSize;
    const std::string_view strings = bytes.substr(stringsAt);
    const auto check = [&](std::string_view key) {
        const auto text = view.text(key);
        if (!text) return;
        if (text->data() < strings.data() || text->data() + text->size() > strings.data() + strings.size()) {
            VurizFuzz::fail("a lookup answered a text outside the string area", std::string(key));
        }
    };
    check("");
    for (std::size_t i = 0; i < std::min<std::size_t>(slots, 512); ++i) {
        const char* slot = bytes.data() + kCompiledHeaderSize + i * kCompiledSlotSize;
        const std::uint64_t offset = loadLittle<std::uint32_t>(slot + 8);
        const std::uint64_t length = loadLittle<std::uint32_t>(slot + 12);
        if (offset + length <= strings.size()) check(strings.substr(offset, length));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            if (const auto view = L::CompiledTableView::open(rest)) lookUpSlots(*view, rest);
            break;
        }
        case 1: {
            std::string bytes(rest);
            if (!repairHeader(bytes)) break;
            const auto view = L::CompiledTableView::open(bytes);
            if (!view) VurizFuzz::fail("a table with a consistent header did not open", "");
            lookUpSlots(*view, bytes);
            break;
        }
        default: {
            Foundation::StringsTable table;
            try {
                table = Foundation::parseStringsTable(rest);
            } catch (const Foundation::StringsTableParseError&) { return 0; }
            const std::string compiled = L::compileTable(table, {});
            const auto view = L::CompiledTableView::open(compiled);
            if (!view) VurizFuzz::fail("a compiled table did not open", std::string(rest));
            std::size_t usable = 0;
            for (const auto& [key, text] : table) {
                const auto found = view->text(key);
                if (L::isAbsentText(text, key)) {
                    if (found) VurizFuzz::fail("an absent text was compiled", key);
                } else {
                    ++usable;
                    if (found != std::optional<std::string_view>(text))
                        VurizFuzz::fail("a text changed in compiling", key);
                }
            }
            if (view->size() != usable) VurizFuzz::fail("a compiled table counts other entries", std::string(rest));
        }
    }
    return 0;
}
