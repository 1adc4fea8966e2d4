#include "lookup/TableCache.h"

#include "Foundation/Bundle.h"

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

struct Cache {
    std::shared_mutex mutex;
    std::map<StoredKey, std::shared_ptr<const Foundation::StringsTable>, KeyLess> tables;
};

Cache& cache() {
    static Cache* instance = new Cache();  // never destroyed: lookups may run during exit
    return *instance;
}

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

std::shared_ptr<const Foundation::StringsTable> cachedStringsTable(
    const std::shared_ptr<Foundation::Bundle>& bundle, std::string_view code,
    std::optional<std::string_view> table) {
    if (!bundle) return nullptr;
    const std::string_view tableName = table.value_or("");
    const CacheKey key{bundle.get(), code, tableName};
    auto& shared = cache();
    {
        const std::shared_lock lock(shared.mutex);
        if (auto it = shared.tables.find(key); it != shared.tables.end()) return it->second;
    }
    auto loaded = readTable(*bundle, code, table);
    const std::unique_lock lock(shared.mutex);
    auto [it, inserted] = shared.tables.try_emplace(
        StoredKey{bundle, std::string(code), std::string(tableName)}, std::move(loaded));
    return it->second;
}

}  // namespace VurizLocalization::detail
