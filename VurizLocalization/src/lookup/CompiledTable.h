// Compiled string tables: the usable texts of a ".strings" table in a ready-made hash index, as
// stored beside the text file ("Localizable.strings" -> "Localizable.stringsbin") and mapped from
// disk, so that the first lookup of a process reads one index slot instead of parsing the text.
//
// A compiled table is made at build time by VurizLocalizationTableCompiler (and in memory from a
// parsed text table when no usable compiled file exists). It records the size, modification time
// and a hash of the text file it was made from; a file whose text has changed since is stale (the
// text is hashed only when its time differs, as after a copy that did not keep it). A file that is
// short, of another version, of another size than its header says, or whose header fails its
// checksum is refused as a whole, and the caller reads the text instead. Opening a table file reads
// its header and the answer to the key it is opened for with a few small reads, and maps the file
// without touching it: a fault on a mapped page costs more than those reads, and a process that
// asks one text (an extension's first render) faults none in. Each lookup checks the bounds of the
// slots it reads, so damage further in gives "no text", never a read outside the file.
//
// Layout (little-endian; every number is unsigned unless said):
//   header, 64 bytes: magic "VZSTRTAB", u32 version (2), u32 slot count (a power of two), u64 file
//     size, u64 text size, i64 text modification time (ns since 1970), u64 text hash, u32 entry
//     count (below the slot count), u32 size of the string area, u64 checksum (of the header with
//     this field zero)
//   slots, 24 bytes each: u64 key hash, u32 key offset, u32 key length, u32 text offset, u32 text
//     length (0: a free slot); open addressing from hash & (slots - 1), linear probing
//   string area: the keys and texts the slots point into
// Entries whose text is empty or the key itself (canonical equivalence) count as absent and are
// left out, as a lookup would ignore them.
#pragma once

#include "VurizLocalization/Export.h"

#include "Foundation/StringsTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace VurizLocalization::detail {

// Returns a hash of `text` that reads sixteen bytes per round. Part of the compiled-table format:
// changing it needs a new format version.
std::uint64_t keyHash(std::string_view text) noexcept;
// As `keyHash`, starting from `seed` (keyHash(text) == hashBytes(text, 0)).
VURIZ_LOCALIZATION_EXPORT std::uint64_t hashBytes(std::string_view text, std::uint64_t seed) noexcept;

// Returns whether a table's text counts as absent for `key`: empty, or canonically equivalent to it.
VURIZ_LOCALIZATION_EXPORT bool isAbsentText(std::string_view text, std::string_view key);

// What a compiled table records of the text file it was made from.
struct SourceStamp {
    std::uint64_t size = 0;
    std::int64_t modificationTime = 0;  // nanoseconds since 1970
    std::uint64_t hash = 0;             // hashBytes(contents, 0)
};

// Returns the compiled form of `table`, made from a text file with `source`.
VURIZ_LOCALIZATION_EXPORT std::string compileTable(const Foundation::StringsTable& table, const SourceStamp& source);

// A checked view of compiled-table bytes. The bytes must outlive the view.
class VURIZ_LOCALIZATION_EXPORT CompiledTableView {
public:
    CompiledTableView() = default;  // an empty table

    // Returns a view when `bytes` is a whole, intact compiled table (see the file comment), else none.
    static std::optional<CompiledTableView> open(std::string_view bytes) noexcept;
    // As `open`, for the `size` bytes at `bytes` whose first 64 (the header) are given apart as
    // `header`: the header is checked without reading `bytes`.
    static std::optional<CompiledTableView> open(const char* bytes, std::size_t size, std::string_view header) noexcept;

    // Returns the text of `key`, or none. The view lives as long as the bytes.
    std::optional<std::string_view> text(std::string_view key) const noexcept;

    const SourceStamp& source() const noexcept { return source_; }
    std::size_t size() const noexcept { return entries_; }

private:
    friend class LookupTable;

    const unsigned char* slots_ = nullptr;
    const char* strings_ = nullptr;
    std::uint64_t stringsSize_ = 0;
    std::uint64_t mask_ = 0;
    std::size_t entries_ = 0;
    SourceStamp source_;
};

// A string table ready for lookups: a compiled table held in memory or mapped from a file.
class LookupTable {
public:
    // Compiles a parsed text table in memory.
    explicit LookupTable(const Foundation::StringsTable& table);
    ~LookupTable();
    LookupTable(const LookupTable&) = delete;
    LookupTable& operator=(const LookupTable&) = delete;

    // Maps the compiled table `compiledPath` made from the text file `textPath`, and reads the text
    // of `firstKey` (when given) from the file. Returns null when the compiled file is missing,
    // damaged (reported once on standard error) or stale, or when the text file is gone.
    static std::unique_ptr<const LookupTable> mapped(const std::string& compiledPath, const std::string& textPath,
                                                     std::optional<std::string_view> firstKey = std::nullopt);

    // Returns the text of `key`, or none. The view lives as long as the table.
    std::optional<std::string_view> text(std::string_view key) const noexcept {
        if (hasFirstAnswer_ && key == firstKey_) {
            return firstText_ ? std::optional<std::string_view>(*firstText_) : std::nullopt;
        }
        return view_.text(key);
    }
    std::size_t size() const noexcept { return view_.size(); }

private:
    LookupTable(const void* mapping, std::size_t length, CompiledTableView view);

    // Reads the text of `key` from the table file `fd` that `view` maps; none when a read fails.
    static std::optional<std::optional<std::string>> readText(int fd, const CompiledTableView& view,
                                                              std::string_view key);

    std::string bytes_;              // the compiled table, when made in memory
    const void* mapping_ = nullptr;  // the mapped file, otherwise
    std::size_t mappingLength_ = 0;
    CompiledTableView view_;
    // The answer to the key a mapped table was opened for, read from the file.
    bool hasFirstAnswer_ = false;
    std::string firstKey_;
    std::optional<std::string> firstText_;
};

// The file name suffix of a compiled table, appended to the text file's name.
inline constexpr std::string_view compiledTableSuffix = "bin";

}  // namespace VurizLocalization::detail
