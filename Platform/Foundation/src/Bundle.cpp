/*
 * Finds bundle directories and reads their resources, Info.plist and localized strings. Lookups by
 * executable, URL or loaded library lead to atPath, which normalizes the path and keeps one shared
 * Bundle for it in a process-wide registry. Inside a Bundle, Info.plist and string tables are
 * parsed on first use and cached with a file stamp, so a changed file is read again. Text lookup
 * runs from the user's locale variables through preferredLocalizations to stringsTable. The
 * registry and each bundle's cache have their own non-recursive mutex, so a method must let go of
 * one before calling another method that takes it.
 */
#include "Foundation/Bundle.h"

#include "Foundation/FileManager.h"
#include "Foundation/LocaleEnvironment.h"
#include "files/FileStamp.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace Foundation {
namespace {

using detail::FileStamp;
using detail::stampOf;

constexpr std::string_view kDefaultTable = "Localizable";

// Returns whether `path` is absolute and lexically normal apart from trailing "/": no empty, "." or
// ".." components.
bool isNormalAbsolute(std::string_view path) {
    if (path.empty() || path.front() != '/') return false;
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    for (std::size_t start = 1; start < path.size();) {
        const auto slash = path.find('/', start);
        // With no further slash the count is npos, which takes the rest of the path. For "/a//b"
        // the second component is empty, so the path is refused here and takes the slower route in
        // normalizedPath.
        const std::string_view component = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (component.empty() || component == "." || component == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Produces the registry key, so spellings such as "/opt/app/" and "/opt/./app" must come out the
// same. The work is purely lexical: symbolic links are not resolved, and two links to one
// directory yield two keys. A relative path is taken from the current directory.
std::string normalizedPath(std::string_view path) {
    if (isNormalAbsolute(path)) {
        while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
        return std::string(path);
    }
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), error);
    if (error) absolute = std::filesystem::path(path);
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// Read with readlink rather than std::filesystem: a host looks up its first text through the main
// bundle, and the filesystem library's path code costs that first lookup pages of its own.
std::string executablePath() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminator and cuts long targets silently, so a completely filled buffer
    // may hold a truncated path and counts as failure. Callers get an empty string.
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof buffer) return std::string();
    return std::string(buffer, static_cast<std::size_t>(length));
}

// The mutex guards both the map and mainOverride. The map holds strong references and nothing here
// erases them, so a Bundle made by atPath lives until the process ends.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Bundle>, std::less<>> bundles;
    std::shared_ptr<Bundle> mainOverride;
};

// Never destroyed: exit handlers (a logger flushing its last lines, say) may look bundles up after static
// destructors have run.
Registry& registry() {
    static Registry* const instance = new Registry;
    return *instance;
}

// Lower-cases and turns "-" into "_", so "zh-Hant" and "zh_hant" compare equal.
std::string comparableCode(std::string_view code) {
    std::string out(code);
    for (char& c : out) {
        if (c == '-') c = '_';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Expects the output of comparableCode: "zh_hant" gives "zh". Without an underscore find returns
// npos and the whole code is kept.
std::string languageOf(const std::string& comparable) { return comparable.substr(0, comparable.find('_')); }

// Returns the user's languages from the POSIX locale variables, best first (LocaleEnvironment.h).
std::vector<std::string> userLanguages() {
    std::vector<std::string> languages;
    for (std::string candidate : userMessageLanguages(MessageLocaleVariables::ofProcess())) {
        // Drops the encoding and modifier: "de_DE.UTF-8@euro" becomes "de_DE", later "de_de". The
        // cut comes before the test below, so "C.UTF-8" is recognised as "C" and skipped.
        candidate = candidate.substr(0, candidate.find_first_of(".@"));
        if (candidate.empty() || candidate == "C" || candidate == "POSIX") continue;
        languages.push_back(comparableCode(candidate));
    }
    return languages;
}

// The prefixes end in a slash so that only whole directory names match; "/usr/local/lib/" is not
// among them and counts as an application folder.
bool isSystemLibrary(std::string_view path) {
    for (std::string_view prefix : {"/lib/", "/lib64/", "/usr/lib/", "/usr/lib64/", "/usr/libexec/"}) {
        if (path.starts_with(prefix)) return true;
    }
    return false;
}

}  // namespace

// Per-bundle state that const methods update, all of it under the mutex. Parsed data is valid only
// while its stamp equals the file's present one. An entry in reportedFiles is never removed, so a
// file is reported to stderr at most once per bundle.
struct Bundle::Cache {
    std::mutex mutex;
    FileStamp infoStamp;
    // Tells "not looked at yet" from "looked at and found missing", which an empty dictionary
    // alone could not.
    bool infoLoaded = false;
    PlistValue::Dictionary info;
    struct TableSlot {
        FileStamp stamp;
        std::shared_ptr<const StringsTable> table;  // null: missing or malformed
    };
    // Keyed by the full file path, so the same table name in two localizations has two slots.
    std::map<std::string, TableSlot> tables;
    std::set<std::string> reportedFiles;
};

Bundle::Bundle(std::string path) : path_(std::move(path)), cache_(std::make_unique<Cache>()) {}

Bundle::~Bundle() = default;

std::shared_ptr<Bundle> Bundle::main() {
    {
        // The inner block releases the registry lock before ofExecutable runs. atPath locks the
        // same mutex, and holding it across that call would deadlock.
        Registry& shared = registry();
        const std::lock_guard lock(shared.mutex);
        if (shared.mainOverride) return shared.mainOverride;
    }
    return ofExecutable();
}

std::shared_ptr<Bundle> Bundle::ofExecutable() {
    const std::string executable = executablePath();
    const std::size_t slash = executable.rfind('/');
    // An empty executable path has no slash and falls back to the current directory. For "/tool"
    // the slash is at 0 and the folder must be "/", since a substring of length 0 would make
    // atPath return null.
    if (slash == std::string::npos) return atPath(".");
    return atPath(slash == 0 ? std::string_view("/") : std::string_view(executable).substr(0, slash));
}

std::shared_ptr<Bundle> Bundle::atPath(std::string_view path) {
    // An embedded NUL would end the path early once it reaches the system as a C string, so
    // another directory could be opened than the one used as key.
    if (path.empty() || path.find('\0') != std::string_view::npos) return nullptr;
    const std::string normalized = normalizedPath(path);
    // Checked on each call, even for a registered path: once the directory is gone, callers get
    // null although the old Bundle stays in the map.
    if (!FileManager::defaultManager().isDirectory(normalized)) return nullptr;
    Registry& shared = registry();
    const std::lock_guard lock(shared.mutex);
    // operator[] creates an empty slot on first use and the next line fills it. Both happen under
    // the lock, so two threads asking for one path receive the same Bundle.
    auto& slot = shared.bundles[normalized];
    if (!slot) slot = std::make_shared<Bundle>(normalized);
    return slot;
}

std::shared_ptr<Bundle> Bundle::atURL(const URL& url) {
    if (!url.isFileURL()) return nullptr;
    return atPath(url.path());
}

std::shared_ptr<Bundle> Bundle::containingAddress(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname || info.dli_fname[0] == '\0') return main();
    std::error_code error;
    // The linker may report a relative name or one that goes through a symbolic link. Both paths
    // are made canonical so that the comparison recognises the main program, which must go through
    // main() to honour an override.
    const auto library = std::filesystem::weakly_canonical(info.dli_fname, error);
    const auto executable = std::filesystem::weakly_canonical(executablePath(), error);
    if (library == executable) return main();
    return atPath(library.parent_path().string());
}

std::vector<std::shared_ptr<Bundle>> Bundle::allBundles() { return {main()}; }

std::vector<std::shared_ptr<Bundle>> Bundle::allFrameworks() {
    // The C library holds the dynamic linker's lock around the callback: an exception must not unwind
    // through it (the lock would stay taken). A failure stops the walk and is rethrown here instead.
    struct Walk {
        std::vector<std::string> folders;
        std::exception_ptr failure;
    } walk;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) noexcept {
            auto* walk = static_cast<Walk*>(data);
            try {
                const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
                // Skips entries without an absolute path, such as the main program, which the
                // linker lists with an empty name, and libraries in the system folders.
                if (!name.starts_with('/') || isSystemLibrary(name)) return 0;
                std::string folder = std::filesystem::path(name).parent_path().string();
                auto& list = walk->folders;
                // Several libraries may share a folder; it is listed once, in the order of first
                // appearance.
                if (std::find(list.begin(), list.end(), folder) == list.end()) list.push_back(std::move(folder));
                return 0;
            } catch (...) {
                walk->failure = std::current_exception();
                // A nonzero result ends the walk.
                return 1;
            }
        },
        &walk);
    if (walk.failure) std::rethrow_exception(walk.failure);
    const std::vector<std::string>& folders = walk.folders;
    std::vector<std::shared_ptr<Bundle>> bundles;
    // Bundles are created only after the walk, so the registry lock and the directory checks do
    // not come under the linker's lock.
    for (const auto& folder : folders) {
        if (auto bundle = atPath(folder)) bundles.push_back(std::move(bundle));
    }
    return bundles;
}

// The trailing slash marks the URL as a directory. The root already ends in one and must not
// become "//".
URL Bundle::bundleURL() const { return URL::fileURLWithPath(path_ == "/" ? path_ : path_ + "/"); }

PlistValue::Dictionary Bundle::infoDictionary() const {
    const std::string file = path_ + "/Info.plist";
    // Taken before the file is read. If the file changes between the two steps, the stored stamp
    // is the older one and the next call reads again; stamping afterwards could pin stale content.
    const FileStamp stamp = stampOf(file);
    const std::lock_guard lock(cache_->mutex);
    if (!cache_->infoLoaded || cache_->infoStamp != stamp) {
        // Cleared first, so a missing file, a malformed one or one whose root is not a dictionary
        // all leave an empty dictionary, never the previous entries.
        cache_->info.clear();
        if (stamp.exists) {
            try {
                PlistValue value = PropertyListSerialization::read(file);
                if (const auto* entries = value.asDictionary()) cache_->info = *entries;
            } catch (const PropertyListException& error) {
                if (cache_->reportedFiles.insert(file).second) {
                    std::fprintf(stderr, "Bundle: unreadable %s: %s\n", file.c_str(), error.what());
                }
            }
        }
        cache_->infoStamp = stamp;
        cache_->infoLoaded = true;
    }
    // Returned by value while the lock is held, so the caller's copy is unaffected by a later
    // reload.
    return cache_->info;
}

std::optional<PlistValue> Bundle::objectForInfoDictionaryKey(std::string_view key) const {
    const PlistValue::Dictionary info = infoDictionary();
    const auto found = info.find(key);
    if (found == info.end()) return std::nullopt;
    return found->second;
}

// The first preferred localization that has an InfoPlist table supplies all entries; tables are
// not merged. The table directly in the bundle folder is used only when none of them has one.
std::optional<PlistValue::Dictionary> Bundle::localizedInfoDictionary() const {
    std::shared_ptr<const StringsTable> table;
    for (const auto& localization : preferredLocalizations()) {
        if ((table = stringsTable("InfoPlist", localization))) break;
    }
    if (!table) table = stringsTable("InfoPlist", std::nullopt);
    if (!table) return std::nullopt;
    PlistValue::Dictionary entries;
    for (const auto& [key, text] : *table) entries.emplace(key, PlistValue::string(text));
    return entries;
}

std::optional<std::string> Bundle::bundleIdentifier() const {
    const auto value = objectForInfoDictionaryKey("CFBundleIdentifier");
    return value ? value->stringValue() : std::nullopt;
}

// Looks directly in the folder first and then in its .lproj folders in order of preference, so an
// unlocalized file hides localized ones. For name "logo", type "png" and subdirectory "img" the
// candidates are "img/logo.png", then for example "img/de.lproj/logo.png".
std::optional<std::string> Bundle::pathForResource(std::string_view name, std::optional<std::string_view> type,
                                                   std::optional<std::string_view> subdirectory) const {
    std::string file(name);
    if (type && !type->empty()) file += "." + std::string(*type);
    if (file.empty()) return std::nullopt;
    std::string folder = path_;
    if (subdirectory && !subdirectory->empty()) folder += "/" + std::string(*subdirectory);
    const FileManager& files = FileManager::defaultManager();
    if (const std::string candidate = folder + "/" + file; files.fileExists(candidate)) return candidate;
    for (const auto& localization : preferredLocalizations()) {
        if (const std::string candidate = folder + "/" + localization + ".lproj/" + file; files.fileExists(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<URL> Bundle::urlForResource(std::string_view name, std::optional<std::string_view> withExtension,
                                          std::optional<std::string_view> subdirectory) const {
    auto path = pathForResource(name, withExtension, subdirectory);
    if (!path) return std::nullopt;
    return URL::fileURLWithPath(FileManager::defaultManager().isDirectory(*path) ? *path + "/" : *path);
}

std::vector<std::string> Bundle::localizations() const {
    std::vector<std::string> codes;
    std::error_code error;
    for (std::filesystem::directory_iterator it(path_, error), end; !error && it != end; it.increment(error)) {
        const auto& entry = it->path();
        if (entry.extension() == ".lproj" && it->is_directory(error)) codes.push_back(entry.stem().string());
    }
    // Directory order is unspecified. Sorting makes the choices in preferredLocalizations
    // repeatable, as it takes the first match.
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::string Bundle::developmentLocalization() const {
    const auto region = objectForInfoDictionaryKey("CFBundleDevelopmentRegion");
    const auto text = region ? region->stringValue() : std::nullopt;
    return text && !text->empty() ? *text : "en";
}

// Returns names as spelled on disk, best first. With "en", "pt-BR" and "pt-PT" available and a
// user language of "pt_ao", there is no exact match, so the first code with language "pt" is
// taken: "pt-BR". A development language of "en" then follows. The result is empty only when the
// bundle has no .lproj folder.
std::vector<std::string> Bundle::preferredLocalizations() const {
    const std::vector<std::string> available = localizations();
    if (available.empty()) return {};
    std::vector<std::string> preferred;
    const auto add = [&](const std::string& code) {
        // Two user languages such as "de_at" and "de_de" can both lead to "de"; it keeps its
        // earlier, better place.
        if (std::find(preferred.begin(), preferred.end(), code) == preferred.end()) preferred.push_back(code);
    };
    for (const auto& language : userLanguages()) {
        const auto exact = std::find_if(available.begin(), available.end(),
                                        [&](const std::string& code) { return comparableCode(code) == language; });
        if (exact != available.end()) {
            add(*exact);
            continue;
        }
        const auto sameLanguage = std::find_if(available.begin(), available.end(), [&](const std::string& code) {
            return languageOf(comparableCode(code)) == languageOf(language);
        });
        if (sameLanguage != available.end()) add(*sameLanguage);
    }
    const std::string development = developmentLocalization();
    if (std::find(available.begin(), available.end(), development) != available.end()) add(development);
    if (preferred.empty()) add(available.front());
    return preferred;
}

// Returns the parsed table, or null when it is missing or malformed. In "/opt/app", table "Main"
// with localization "de" is "/opt/app/de.lproj/Main.strings"; without a localization it is
// "/opt/app/Main.strings". A reload replaces the slot's pointer, so tables already handed out stay
// valid for their holders.
std::shared_ptr<const StringsTable> Bundle::stringsTable(std::optional<std::string_view> table,
                                                         std::optional<std::string_view> localization) const {
    std::string file = path_ + "/";
    if (localization) file += std::string(*localization) + ".lproj/";
    file += std::string(table && !table->empty() ? *table : kDefaultTable) + ".strings";
    if (file.find('\0') != std::string::npos) return nullptr;

    const FileStamp stamp = stampOf(file);
    // Held through parsing, so threads asking for the same new table do not parse it twice.
    const std::lock_guard lock(cache_->mutex);
    if (const auto cached = cache_->tables.find(file);
        cached != cache_->tables.end() && cached->second.stamp == stamp) {
        return cached->second.table;  // also remembers a malformed version, so it is not parsed again
    }
    auto& slot = cache_->tables[file];
    // Recorded before reading, so each early return below leaves a null table remembered for this
    // stamp and no outdated table survives.
    slot = {stamp, nullptr};
    if (!stamp.exists) return nullptr;
    const auto bytes = FileManager::defaultManager().contents(file);
    if (!bytes) return nullptr;
    try {
        slot.table = std::make_shared<const StringsTable>(parseStringsTable(*bytes));
    } catch (const StringsTableParseError& error) {
        if (cache_->reportedFiles.insert(file).second) {
            std::fprintf(stderr, "Bundle: malformed string table %s: %s\n", file.c_str(), error.what());
        }
    }
    return slot.table;
}

// The first preferred localization that has the table decides. A key absent from that table is not
// sought in the next localization but falls to the given value, or to the key itself when the
// value is absent or empty.
std::string Bundle::localizedString(std::string_view key, std::optional<std::string_view> value,
                                    std::optional<std::string_view> table) const {
    std::shared_ptr<const StringsTable> found;
    for (const auto& localization : preferredLocalizations()) {
        if ((found = stringsTable(table, localization))) break;
    }
    if (!found) found = stringsTable(table, std::nullopt);
    if (found) {
        if (const auto entry = found->find(std::string(key)); entry != found->end()) return entry->second;
    }
    return value && !value->empty() ? std::string(*value) : std::string(key);
}

// Consults the named localization alone: neither the user's languages nor the unlocalized table
// are tried before falling back to the value or key.
std::string Bundle::localizedString(std::string_view key, std::optional<std::string_view> value,
                                    std::optional<std::string_view> table, std::string_view localization) const {
    if (const auto found = stringsTable(table, localization)) {
        if (const auto entry = found->find(std::string(key)); entry != found->end()) return entry->second;
    }
    return value && !value->empty() ? std::string(*value) : std::string(key);
}

// Keeps the override it replaces, so overrides nest and must end in reverse order of creation. A
// null bundle hides an outer override, and main() then answers with the executable's bundle.
ScopedMainBundleOverride::ScopedMainBundleOverride(std::shared_ptr<Bundle> bundle) {
    Registry& shared = registry();
    const std::lock_guard lock(shared.mutex);
    previous_ = std::move(shared.mainOverride);
    shared.mainOverride = std::move(bundle);
}

ScopedMainBundleOverride::~ScopedMainBundleOverride() {
    Registry& shared = registry();
    const std::lock_guard lock(shared.mutex);
    shared.mainOverride = std::move(previous_);
}

}  // namespace Foundation
