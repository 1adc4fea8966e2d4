#include "lookup/TableCache.h"

#include "Foundation/Bundle.h"

#include <array>
#include <cstddef>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <tuple>

namespace VurizLocalization::detail {

namespace {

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
    std::map<StoredKey, std::shared_ptr<const Foundation::StringsTable>, KeyLess> tables;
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
    const Foundation::StringsTable* strings = nullptr;
};
constexpr std::size_t kRecentAnswers = 4;

std::shared_ptr<const Foundation::StringsTable> readTable(const Foundation::Bundle& bundle,
                                                          std::string_view code,
                                                          std::optional<std::string_view> table) {
    const auto folder = bundle.pathForResource(code, "lproj");
    if (!folder) return nullptr;
    const auto localization = Foundation::Bundle::atPath(*folder);
    if (!localization) return nullptr;
    return localization->stringsTable(table, std::nullopt);
}

}  // namespace

const Foundation::StringsTable* cachedStringsTable(const std::shared_ptr<Foundation::Bundle>& bundle,
                                                   std::string_view code,
                                                   std::optional<std::string_view> table) {
    if (!bundle) return nullptr;
    const std::string_view tableName = table.value_or("");
    thread_local std::array<RecentAnswer, kRecentAnswers> recent{};
    thread_local std::size_t nextSlot = 0;
    for (const auto& answer : recent) {
        if (answer.bundle == bundle.get() && answer.code == code && answer.table == tableName)
            return answer.strings;
    }

    const CacheKey key{bundle.get(), code, tableName};
    auto& shared = cache();
    auto remember = [&](const StoredKey& stored,
                        const std::shared_ptr<const Foundation::StringsTable>& strings) {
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
