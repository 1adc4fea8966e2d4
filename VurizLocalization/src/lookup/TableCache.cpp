#include "lookup/TableCache.h"

#include "Foundation/Bundle.h"
#include "Foundation/Unicode.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf8.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <tuple>

namespace VurizLocalization::detail {

namespace {

// Returns whether every byte of `text` is ASCII, eight bytes at a time.
bool isAscii(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        if ((word & 0x8080808080808080ULL) != 0) return false;
    }
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0x80) != 0) return false;
    }
    return true;
}

// Returns whether a table's text is the key itself (canonical equivalence). For an ASCII key (all
// catalogue keys) most texts are told apart without normalising: an equivalent text has at least
// as many bytes as the key and at most three per key character, and its first non-ASCII character
// must change under NFC (only a few do, such as U+212A KELVIN SIGN, which becomes "K"); a
// character that NFC keeps, or a mark, leaves a non-ASCII character in the normalised text.
bool isTheKey(std::string_view text, std::string_view key) {
    if (text == key) return true;
    if (!isAscii(key)) return Foundation::Unicode::canonicallyEquivalent(text, key);
    if (text.size() < key.size() || text.size() > 3 * key.size()) return false;
    std::size_t i = 0;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0x80) == 0) ++i;
    if (i == text.size()) return false;  // ASCII and different
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, static_cast<std::int32_t>(text.size()), c);
    if (c < 0 || u_getIntPropertyValue(c, UCHAR_NFC_QUICK_CHECK) != UNORM_NO) return false;
    return Foundation::Unicode::canonicallyEquivalent(text, key);
}

struct CacheKey {
    const Foundation::Bundle* bundle;
    std::string_view code;
    std::string_view table;  // empty: the default table
};

struct StoredKey {
    std::shared_ptr<Foundation::Bundle> bundle;  // keeps the address from being reused
    std::string code;
    std::string table;
};

struct KeyLess {
    using is_transparent = void;
    static auto tie(const CacheKey& k) { return std::tuple(k.bundle, k.code, k.table); }
    static auto tie(const StoredKey& k) {
        return std::tuple(static_cast<const Foundation::Bundle*>(k.bundle.get()), std::string_view(k.code),
                          std::string_view(k.table));
    }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return tie(a) < tie(b);
    }
};

// Every answer given so far. Entries are never changed or removed, so pointers to keys and tables
// stay valid until the process ends.
struct Cache {
    std::shared_mutex mutex;
    std::map<StoredKey, std::unique_ptr<const LookupTable>, KeyLess> tables;
};

Cache& cache() {
    static Cache* instance = new Cache();  // never destroyed: lookups may run during exit
    return *instance;
}

// The last answers of one thread: views into the shared cache's entries.
struct RecentAnswer {
    const Foundation::Bundle* bundle = nullptr;
    std::string_view code;
    std::string_view table;
    const LookupTable* strings = nullptr;
};
constexpr std::size_t kRecentAnswers = 4;

std::unique_ptr<const LookupTable> readTable(const Foundation::Bundle& bundle, std::string_view code,
                                             std::optional<std::string_view> table) {
    const auto folder = bundle.pathForResource(code, "lproj");
    if (!folder) return nullptr;
    const auto localization = Foundation::Bundle::atPath(*folder);
    if (!localization) return nullptr;
    auto strings = localization->stringsTable(table, std::nullopt);
    if (!strings) return nullptr;
    return std::make_unique<const LookupTable>(std::move(strings));
}

// The last answers of the calling thread. The library is loaded with the program, so its
// thread-local data can use the fast initial-exec model.
struct RecentAnswers {
    std::array<RecentAnswer, kRecentAnswers> answers{};
    std::size_t nextSlot = 0;
};
thread_local RecentAnswers recentAnswers __attribute__((tls_model("initial-exec")));

}  // namespace

namespace {

__extension__ typedef unsigned __int128 Word128;  // GCC and Clang on 64-bit targets

// Multiplies two words to 128 bits and folds the halves: one round mixes sixteen bytes.
std::uint64_t mix(std::uint64_t a, std::uint64_t b) noexcept {
    const Word128 product = static_cast<Word128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

std::uint64_t readWord(const char* p, std::size_t n) noexcept {
    std::uint64_t word = 0;
    std::memcpy(&word, p, n);
    return word;
}

}  // namespace

std::uint64_t keyHash(std::string_view text) noexcept {
    constexpr std::uint64_t k0 = 0xA0761D6478BD642FULL;
    constexpr std::uint64_t k1 = 0xE7037ED1A0B428DBULL;
    std::uint64_t hash = text.size() ^ k0;
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n > 16; p += 16, n -= 16) hash = mix(readWord(p, 8) ^ k1, readWord(p + 8, 8) ^ hash);
    const std::uint64_t a = readWord(p, n < 8 ? n : 8);
    const std::uint64_t b = n > 8 ? readWord(p + 8, n - 8) : 0;
    return mix(a ^ k1, b ^ hash) ^ mix(hash, k1);
}

LookupTable::LookupTable(std::shared_ptr<const Foundation::StringsTable> table) : table_(std::move(table)) {
    slots_.resize(std::bit_ceil(std::max<std::size_t>(table_->size() + table_->size() / 2, 8)));
    const std::size_t mask = slots_.size() - 1;
    for (const auto& [key, text] : *table_) {
        if (text.empty() || isTheKey(text, key)) continue;
        const std::uint64_t hash = keyHash(key);
        std::size_t i = hash & mask;
        while (!slots_[i].text.empty()) i = (i + 1) & mask;
        slots_[i] = {hash, key, text};
    }
}

std::optional<std::string_view> LookupTable::text(std::string_view key) const noexcept {
    const std::uint64_t hash = keyHash(key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.text.empty()) return std::nullopt;
        if (slot.hash == hash && slot.key == key) return slot.text;
    }
}

const LookupTable* cachedLookupTable(const std::shared_ptr<Foundation::Bundle>& bundle, std::string_view code,
                                     std::optional<std::string_view> table) {
    if (!bundle) return nullptr;
    const std::string_view tableName = table.value_or("");
    auto& recent = recentAnswers.answers;
    auto& nextSlot = recentAnswers.nextSlot;
    for (const auto& answer : recent) {
        if (answer.bundle == bundle.get() && answer.code == code && answer.table == tableName)
            return answer.strings;
    }

    const CacheKey key{bundle.get(), code, tableName};
    auto& shared = cache();
    auto remember = [&](const StoredKey& stored, const std::unique_ptr<const LookupTable>& strings) {
        recent[nextSlot] = {stored.bundle.get(), stored.code, stored.table, strings.get()};
        nextSlot = (nextSlot + 1) % kRecentAnswers;
        return strings.get();
    };
    {
        const std::shared_lock lock(shared.mutex);
        if (auto it = shared.tables.find(key); it != shared.tables.end())
            return remember(it->first, it->second);
    }
    auto loaded = readTable(*bundle, code, table);
    const std::unique_lock lock(shared.mutex);
    auto [it, inserted] = shared.tables.try_emplace(
        StoredKey{bundle, std::string(code), std::string(tableName)}, std::move(loaded));
    return remember(it->first, it->second);
}

}  // namespace VurizLocalization::detail
