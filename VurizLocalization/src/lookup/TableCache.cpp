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

// Returns the compiled table `name` of `folder` when it is intact and up to date, else null.
std::unique_ptr<const LookupTable> compiledTable(const std::string& folder, const std::string& name,
                                                 std::string_view key) {
    const std::string textPath = folder + "/" + name + ".strings";
    return LookupTable::mapped(textPath + std::string(compiledTableSuffix), textPath, key);
}

std::unique_ptr<const LookupTable> readTable(const Foundation::Bundle& bundle, std::string_view code,
                                             std::optional<std::string_view> table, std::string_view key) {
    const std::string name(table && !table->empty() ? *table : "Localizable");
    const bool usableNames = name.find('\0') == std::string::npos && code.find('\0') == std::string_view::npos;
    // The resource search looks in "<bundle>/<code>.lproj" first: when a compiled table opens
    // there, the search would find that folder, so the first lookup goes straight to it.
    const std::string direct = bundle.bundlePath() + "/" + std::string(code) + ".lproj";
    if (usableNames && !code.empty()) {
        if (auto compiled = compiledTable(direct, name, key)) return compiled;
    }
    const auto folder = bundle.pathForResource(code, "lproj");
    if (!folder) return nullptr;
    if (usableNames && *folder != direct) {
        if (auto compiled = compiledTable(*folder, name, key)) return compiled;
    }
    const auto localization = Foundation::Bundle::atPath(*folder);
    if (!localization) return nullptr;
    const auto strings = localization->stringsTable(table, std::nullopt);
    if (!strings) return nullptr;
    return std::make_unique<const LookupTable>(*strings);
}

// The last answers of the calling thread. The library is loaded with the program, so its
// thread-local data can use the fast initial-exec model.
struct RecentAnswers {
    std::array<RecentAnswer, kRecentAnswers> answers{};
    std::size_t nextSlot = 0;
};
thread_local RecentAnswers recentAnswers __attribute__((tls_model("initial-exec")));

}  // namespace

const LookupTable* cachedLookupTable(const std::shared_ptr<Foundation::Bundle>& bundle, std::string_view code,
                                     std::optional<std::string_view> table, std::string_view key) {
    if (!bundle) return nullptr;
    const std::string_view tableName = table.value_or("");
    auto& recent = recentAnswers.answers;
    auto& nextSlot = recentAnswers.nextSlot;
    for (const auto& answer : recent) {
        if (answer.bundle == bundle.get() && answer.code == code && answer.table == tableName) return answer.strings;
    }

    const CacheKey cacheKey{bundle.get(), code, tableName};
    auto& shared = cache();
    auto remember = [&](const StoredKey& stored, const std::unique_ptr<const LookupTable>& strings) {
        recent[nextSlot] = {stored.bundle.get(), stored.code, stored.table, strings.get()};
        nextSlot = (nextSlot + 1) % kRecentAnswers;
        return strings.get();
    };
    {
        const std::shared_lock lock(shared.mutex);
        if (auto it = shared.tables.find(cacheKey); it != shared.tables.end()) return remember(it->first, it->second);
    }
    auto loaded = readTable(*bundle, code, table, key);
    const std::unique_lock lock(shared.mutex);
    auto [it, inserted] =
        shared.tables.try_emplace(StoredKey{bundle, std::string(code), std::string(tableName)}, std::move(loaded));
    return remember(it->first, it->second);
}

}  // namespace VurizLocalization::detail
