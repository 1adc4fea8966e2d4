#include "lookup/CompiledTable.h"

#include "Foundation/Unicode.h"

#include <unicode/utf8.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace VurizLocalization::detail {

namespace {

constexpr char kMagic[8] = {'V', 'Z', 'S', 'T', 'R', 'T', 'A', 'B'};
constexpr std::uint32_t kVersion = 2;
constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kSlotSize = 24;
constexpr std::size_t kChecksumOffset = 56;

// Header field offsets.
constexpr std::size_t kVersionAt = 8, kSlotCountAt = 12, kFileSizeAt = 16, kSourceSizeAt = 24, kSourceTimeAt = 32,
                      kSourceHashAt = 40, kEntryCountAt = 48, kStringsSizeAt = 52;
// Slot field offsets.
constexpr std::size_t kHashAt = 0, kKeyOffsetAt = 8, kKeyLengthAt = 12, kTextOffsetAt = 16, kTextLengthAt = 20;

template <class T>
T load(const void* p) noexcept {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <class T>
void store(std::string& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

__extension__ typedef unsigned __int128 Word128;  // GCC and Clang on 64-bit targets

// Multiplies two words to 128 bits and folds the halves: one round mixes sixteen bytes.
std::uint64_t mix(std::uint64_t a, std::uint64_t b) noexcept {
    const Word128 product = static_cast<Word128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

std::uint64_t read32(const char* p) noexcept {
    std::uint32_t word = 0;
    std::memcpy(&word, p, 4);
    return word;
}

std::uint64_t read64(const char* p) noexcept {
    std::uint64_t word = 0;
    std::memcpy(&word, p, 8);
    return word;
}

// The hash of `hashBytes`, here so that lookups inline it (the exported function may be interposed).
// Every read is a whole word inside the text: a tail is read as overlapping words, never copied
// byte by byte.
inline std::uint64_t hashWords(std::string_view text, std::uint64_t seed) noexcept {
    constexpr std::uint64_t k0 = 0xA0761D6478BD642FULL;
    constexpr std::uint64_t k1 = 0xE7037ED1A0B428DBULL;
    const char* p = text.data();
    const std::size_t n = text.size();
    std::uint64_t hash = n ^ k0 ^ seed;
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    if (n <= 16) {
        if (n >= 4) {
            const std::size_t half = (n >> 3) << 2;  // 0 below eight bytes, else 4
            a = (read32(p) << 32) | read32(p + half);
            b = (read32(p + n - 4) << 32) | read32(p + n - 4 - half);
        } else if (n > 0) {
            const auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
            a = (byte(0) << 16) | (byte(n >> 1) << 8) | byte(n - 1);
        }
    } else {
        std::size_t left = n;
        for (; left > 16; p += 16, left -= 16) hash = mix(read64(p) ^ k1, read64(p + 8) ^ hash);
        a = read64(p + left - 16);  // the text's last sixteen bytes
        b = read64(p + left - 8);
    }
    return mix(a ^ k1, b ^ hash) ^ mix(hash, k1);
}

// Returns whether every byte of `text` is ASCII, eight bytes at a time.
bool isAscii(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        if ((read64(text.data() + i) & 0x8080808080808080ULL) != 0) return false;
    }
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0x80) != 0) return false;
    }
    return true;
}

// Returns the checksum of a compiled table's header (its first 64 bytes): the hash of its bytes
// with the checksum field zero. Only the header is summed, so that opening a table reads nothing
// more: a lookup checks the bounds of every slot it reads instead, and the file size is checked
// against the header.
std::uint64_t checksumOf(std::string_view bytes) noexcept {
    std::array<char, kHeaderSize> header{};
    std::memcpy(header.data(), bytes.data(), kHeaderSize);
    std::memset(header.data() + kChecksumOffset, 0, 8);
    return hashWords(std::string_view(header.data(), header.size()), 0);
}

std::int64_t nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Reads the whole file at `fd` into `out`; false on a read error.
bool readAll(int fd, std::string& out, std::size_t size) {
    out.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out.data() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Returns whether the text file at `path` is still the one `recorded` describes: same size, and the
// same modification time or (for a copy that did not keep the time) the same contents.
bool isFresh(const SourceStamp& recorded, const std::string& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) != recorded.size)
        return false;
    // The same time, or the same whole seconds on a file whose time has no fraction: installers
    // and archives (cmake --install, tar, packages) keep times to the second.
    const std::int64_t time = nanoseconds(info.st_mtim);
    if (time == recorded.modificationTime) return true;
    if (info.st_mtim.tv_nsec == 0 && time == recorded.modificationTime - recorded.modificationTime % 1'000'000'000 &&
        recorded.modificationTime >= 0)
        return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string contents;
    const bool same = readAll(fd, contents, recorded.size) && hashBytes(contents, 0) == recorded.hash;
    ::close(fd);
    return same;
}

// Reads `length` bytes of `fd` at `offset` into `out`; false on a read error or a short file.
bool readAt(int fd, void* out, std::size_t length, std::uint64_t offset) {
    auto* bytes = static_cast<char*>(out);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, bytes + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Where a key's text lies in the string area.
struct TextSpan {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// Finds the text of `key` in the slots of a table with `mask` + 1 slots and a string area of
// `stringsSize` bytes: `slotAt(i)` gives the bytes of slot i (null: unreadable, the search ends),
// `keyAt(offset, text)` whether the string area holds `key` at `offset` (for a slot whose text lies
// at `text`). At most one round over the slots, and only slots whose strings lie inside the string
// area: a damaged table answers none.
template <class SlotAt, class KeyAt>
std::optional<TextSpan> findText(std::string_view key, std::uint64_t mask, std::uint64_t stringsSize, SlotAt slotAt,
                                 KeyAt keyAt) noexcept {
    const std::uint64_t hash = hashWords(key, 0);
    for (std::uint64_t i = hash & mask, probes = 0; probes <= mask; i = (i + 1) & mask, ++probes) {
        const unsigned char* slot = slotAt(i);
        if (slot == nullptr) return std::nullopt;
        const std::uint64_t textLength = load<std::uint32_t>(slot + kTextLengthAt);
        if (textLength == 0) return std::nullopt;
        if (load<std::uint64_t>(slot + kHashAt) != hash || load<std::uint32_t>(slot + kKeyLengthAt) != key.size())
            continue;
        const std::uint64_t keyOffset = load<std::uint32_t>(slot + kKeyOffsetAt);
        const std::uint64_t textOffset = load<std::uint32_t>(slot + kTextOffsetAt);
        if (keyOffset + key.size() > stringsSize || textOffset + textLength > stringsSize) return std::nullopt;
        if (const TextSpan text{textOffset, textLength}; keyAt(keyOffset, text)) return text;
    }
    return std::nullopt;
}

// Reports a damaged compiled table once per file.
void reportDamaged(const std::string& path) {
    static std::mutex mutex;
    static std::set<std::string>* reported = new std::set<std::string>();  // lookups may run during exit
    const std::lock_guard lock(mutex);
    if (reported->insert(path).second)
        std::fprintf(stderr, "VurizLocalization: ignoring the damaged compiled table %s; reading the text\n",
                     path.c_str());
}

}  // namespace

std::uint64_t hashBytes(std::string_view text, std::uint64_t seed) noexcept { return hashWords(text, seed); }

std::uint64_t keyHash(std::string_view text) noexcept { return hashWords(text, 0); }

// For an ASCII key (all catalogue keys) most texts are told apart without normalising: an
// equivalent text has at least as many bytes as the key and at most three per key character, and
// its first non-ASCII character must change under NFC (only a few do, such as U+212A KELVIN SIGN,
// which becomes "K"); a character that NFC keeps, or a mark, leaves a non-ASCII character in the
// normalised text.
bool isAbsentText(std::string_view text, std::string_view key) {
    if (text.empty() || text == key) return true;
    if (!isAscii(key)) return Foundation::Unicode::canonicallyEquivalent(text, key);
    if (text.size() < key.size() || text.size() > 3 * key.size()) return false;
    std::size_t i = 0;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0x80) == 0) ++i;
    if (i == text.size()) return false;  // ASCII and different
    UChar32 c = 0;
    auto offset = static_cast<std::int32_t>(i);
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), offset, static_cast<std::int32_t>(text.size()), c);
    if (c < 0 || !Foundation::Unicode::isNeverInNFC(static_cast<char32_t>(c))) return false;
    return Foundation::Unicode::canonicallyEquivalent(text, key);
}

std::string compileTable(const Foundation::StringsTable& table, const SourceStamp& source) {
    // The entries in key order, so that the same table always compiles to the same bytes.
    std::vector<std::pair<std::string_view, std::string_view>> entries;
    entries.reserve(table.size());
    for (const auto& [key, text] : table) {
        if (!isAbsentText(text, key)) entries.emplace_back(key, text);
    }
    std::sort(entries.begin(), entries.end());

    const std::size_t slotCount = std::bit_ceil(std::max<std::size_t>(entries.size() + entries.size() / 2, 8));
    std::size_t stringsSize = 0;
    for (const auto& [key, text] : entries) stringsSize += key.size() + text.size();
    if (stringsSize > UINT32_MAX || slotCount > UINT32_MAX / kSlotSize)
        throw std::length_error("string table too large to compile");

    const std::size_t stringsAt = kHeaderSize + slotCount * kSlotSize;
    std::string bytes(stringsAt + stringsSize, '\0');
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    store<std::uint32_t>(bytes, kVersionAt, kVersion);
    store<std::uint32_t>(bytes, kSlotCountAt, static_cast<std::uint32_t>(slotCount));
    store<std::uint64_t>(bytes, kFileSizeAt, bytes.size());
    store<std::uint64_t>(bytes, kSourceSizeAt, source.size);
    store<std::int64_t>(bytes, kSourceTimeAt, source.modificationTime);
    store<std::uint64_t>(bytes, kSourceHashAt, source.hash);
    store<std::uint32_t>(bytes, kEntryCountAt, static_cast<std::uint32_t>(entries.size()));
    store<std::uint32_t>(bytes, kStringsSizeAt, static_cast<std::uint32_t>(stringsSize));

    std::size_t offset = 0;
    for (const auto& [key, text] : entries) {
        const std::uint64_t hash = keyHash(key);
        std::size_t i = hash & (slotCount - 1);
        while (load<std::uint32_t>(bytes.data() + kHeaderSize + i * kSlotSize + kTextLengthAt) != 0)
            i = (i + 1) & (slotCount - 1);
        const std::size_t slot = kHeaderSize + i * kSlotSize;
        store<std::uint64_t>(bytes, slot + kHashAt, hash);
        store<std::uint32_t>(bytes, slot + kKeyOffsetAt, static_cast<std::uint32_t>(offset));
        store<std::uint32_t>(bytes, slot + kKeyLengthAt, static_cast<std::uint32_t>(key.size()));
        std::memcpy(bytes.data() + stringsAt + offset, key.data(), key.size());
        offset += key.size();
        store<std::uint32_t>(bytes, slot + kTextOffsetAt, static_cast<std::uint32_t>(offset));
        store<std::uint32_t>(bytes, slot + kTextLengthAt, static_cast<std::uint32_t>(text.size()));
        std::memcpy(bytes.data() + stringsAt + offset, text.data(), text.size());
        offset += text.size();
    }
    store<std::uint64_t>(bytes, kChecksumOffset, checksumOf(bytes));
    return bytes;
}

std::optional<CompiledTableView> CompiledTableView::open(std::string_view bytes) noexcept {
    if (bytes.size() < kHeaderSize) return std::nullopt;
    return open(bytes.data(), bytes.size(), bytes.substr(0, kHeaderSize));
}

std::optional<CompiledTableView> CompiledTableView::open(const char* bytes, std::size_t size,
                                                         std::string_view header) noexcept {
    if constexpr (std::endian::native != std::endian::little) return std::nullopt;
    if (size < kHeaderSize || header.size() < kHeaderSize || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const char* fields = header.data();
    const auto slotCount = load<std::uint32_t>(fields + kSlotCountAt);
    const auto entryCount = load<std::uint32_t>(fields + kEntryCountAt);
    const auto stringsSize = load<std::uint32_t>(fields + kStringsSizeAt);
    if (load<std::uint32_t>(fields + kVersionAt) != kVersion || load<std::uint64_t>(fields + kFileSizeAt) != size)
        return std::nullopt;
    if (slotCount == 0 || !std::has_single_bit(slotCount) || slotCount > (size - kHeaderSize) / kSlotSize ||
        entryCount >= slotCount || stringsSize != size - kHeaderSize - std::size_t{slotCount} * kSlotSize)
        return std::nullopt;
    if (load<std::uint64_t>(fields + kChecksumOffset) != checksumOf(header)) return std::nullopt;

    CompiledTableView view;
    view.slots_ = reinterpret_cast<const unsigned char*>(bytes + kHeaderSize);
    view.strings_ = bytes + kHeaderSize + std::size_t{slotCount} * kSlotSize;
    view.stringsSize_ = stringsSize;
    view.mask_ = slotCount - 1;
    view.entries_ = entryCount;
    view.source_ = {load<std::uint64_t>(fields + kSourceSizeAt), load<std::int64_t>(fields + kSourceTimeAt),
                    load<std::uint64_t>(fields + kSourceHashAt)};
    return view;
}

std::optional<std::string_view> CompiledTableView::text(std::string_view key) const noexcept {
    if (slots_ == nullptr) return std::nullopt;
    const auto span = findText(
        key, mask_, stringsSize_, [this](std::uint64_t i) { return slots_ + i * kSlotSize; },
        [&](std::uint64_t offset, const TextSpan&) {
            return std::memcmp(strings_ + offset, key.data(), key.size()) == 0;
        });
    if (!span) return std::nullopt;
    return std::string_view(strings_ + span->offset, span->length);
}

LookupTable::LookupTable(const Foundation::StringsTable& table)
    : bytes_(compileTable(table, {})), view_(*CompiledTableView::open(bytes_)) {}

LookupTable::LookupTable(const void* mapping, std::size_t length, CompiledTableView view)
    : mapping_(mapping), mappingLength_(length), view_(view) {}

LookupTable::~LookupTable() {
    if (mapping_ != nullptr) ::munmap(const_cast<void*>(mapping_), mappingLength_);
}

std::optional<std::optional<std::string>> LookupTable::readText(int fd, const CompiledTableView& view,
                                                                std::string_view key) {
    const std::uint64_t stringsAt = kHeaderSize + (view.mask_ + 1) * kSlotSize;
    bool failed = false;
    unsigned char slot[kSlotSize];
    // A key's text follows it in the tables the compiler writes: one read gives both.
    std::string bytes;
    bool textRead = false;
    const auto span = findText(
        key, view.mask_, view.stringsSize_,
        [&](std::uint64_t i) -> const unsigned char* {
            failed = !readAt(fd, slot, kSlotSize, kHeaderSize + i * kSlotSize);
            return failed ? nullptr : slot;
        },
        [&](std::uint64_t offset, const TextSpan& text) {
            textRead = text.offset == offset + key.size();
            bytes.resize(key.size() + (textRead ? text.length : 0));
            failed = !readAt(fd, bytes.data(), bytes.size(), stringsAt + offset);
            return !failed && std::string_view(bytes).substr(0, key.size()) == key;
        });
    if (failed) return std::nullopt;
    if (!span) return std::optional<std::string>();
    if (textRead) return std::optional<std::string>(bytes.substr(key.size()));
    std::string text(span->length, '\0');
    if (!readAt(fd, text.data(), text.size(), stringsAt + span->offset)) return std::nullopt;
    return std::optional<std::string>(std::move(text));
}

std::unique_ptr<const LookupTable> LookupTable::mapped(const std::string& compiledPath, const std::string& textPath,
                                                       std::optional<std::string_view> firstKey) {
    const int fd = ::open(compiledPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const auto length = static_cast<std::size_t>(info.st_size);
    std::array<char, kHeaderSize> header{};
    void* mapping = length >= kHeaderSize && readAt(fd, header.data(), header.size(), 0)
                        ? ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0)
                        : MAP_FAILED;
    if (mapping == MAP_FAILED) {
        ::close(fd);
        reportDamaged(compiledPath);
        return nullptr;
    }
    const auto view = CompiledTableView::open(static_cast<const char*>(mapping), length,
                                              std::string_view(header.data(), header.size()));
    if (!view) reportDamaged(compiledPath);
    if (!view || !isFresh(view->source(), textPath)) {
        ::close(fd);
        ::munmap(mapping, length);
        return nullptr;
    }
    std::unique_ptr<LookupTable> table(new LookupTable(mapping, length, *view));
    if (firstKey) {
        if (auto answer = readText(fd, *view, *firstKey)) {
            table->hasFirstAnswer_ = true;
            table->firstKey_ = *firstKey;
            table->firstText_ = std::move(*answer);
        }
    }
    ::close(fd);
    return table;
}

}  // namespace VurizLocalization::detail
