#include "Foundation/UserDefaults.h"

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "files/FileStamp.h"
#include "files/StoreFile.h"
#include "observation/ObserverList.h"

#include "text/ASCII.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <utility>
#include <set>
#include <vector>

namespace Foundation {
namespace {

using detail::FileStamp;
using detail::stampOf;

std::string_view trimmedLeading(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
        text.remove_prefix(1);
    return text;
}

// The leading integer of `text` ("  -12abc" is -12), clamped to range; 0 when there is none.
std::int64_t leadingInteger(std::string_view text) {
    text = trimmedLeading(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        return text.starts_with('-') ? std::numeric_limits<std::int64_t>::min()
                                     : std::numeric_limits<std::int64_t>::max();
    }
    return error == std::errc() ? value : 0;
}

// The leading number of `text` ("2.5kg" is 2.5), read without any locale; 0 when there is none.
double leadingDouble(std::string_view text) {
    text = trimmedLeading(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : 0;
}

std::int64_t truncatedInteger(double value) {
    if (std::isnan(value)) return 0;
    if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    if (value >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(value);
}

std::string numberText(double value) {
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<std::int64_t>(value));
    }
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::string executableName() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("unknown") : path.filename().string();
}

// The stores of this process, one per file, kept while the process runs: a store is read once, and
// again only when its file changes (its stamp says so), however often a program opens it.
struct StoreRegistry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<UserDefaults>> stores;
};

StoreRegistry& storeRegistry() {
    static StoreRegistry registry;
    return registry;
}

struct IncidentLog {
    std::mutex mutex;
    std::vector<UserDefaultsIncident> incidents;
};

IncidentLog& incidentLog() {
    static IncidentLog log;
    return log;
}

void record(UserDefaultsIncident incident) {
    IncidentLog& log = incidentLog();
    const std::lock_guard lock(log.mutex);
    log.incidents.push_back(std::move(incident));
}

std::shared_ptr<UserDefaults> storeAt(const std::string& path) {
    StoreRegistry& registry = storeRegistry();
    const std::lock_guard lock(registry.mutex);
    auto& store = registry.stores[path];
    if (!store) store = std::make_shared<UserDefaults>(path);
    return store;
}

}  // namespace

struct UserDefaults::State {
    std::string path;
    std::string folderPath;  // the folder of `path`
    std::string fileName;    // the name of `path` in it
    mutable std::mutex mutex;
    mutable PlistValue::Dictionary values;
    mutable FileStamp stamp;
    mutable bool loaded = false;
    mutable bool reportedReadFailure = false;
    // Why the file could not be read at the last read; none when it was read or is absent.
    mutable std::optional<PropertyListError> readError;
    // Whether `values` holds a change the file lacks (its write failed); cleared by the next read.
    mutable bool holdsUnstoredChange = false;
    bool reportedWriteFailure = false;
    // Whether this store removed the temporaries of crashed writers (when it opened, or at its
    // first change when the lock was not free then).
    bool removedStaleTemporaries = false;
    std::shared_ptr<detail::ObserverList<Observer>> observers = std::make_shared<detail::ObserverList<Observer>>();

    // Opens the store's folder as it is judged now: none (with `error`) when it is missing or not the
    // user's own, and then nothing is stored in it. With `create`, missing folders are made.
    DataFolder openFolder(bool create, std::error_code& error) const {
        return FileManager::defaultManager().openDataFolder(folderPath, create, error);
    }

    // Reads the file again, in the store's folder as it is now, when it changed since the last read;
    // returns the keys whose values changed through that read. Call with `mutex` held.
    std::vector<std::string> reloadIfChanged() const {
        std::error_code ignored;
        return reloadIfChanged(openFolder(false, ignored));
    }

    // As above, in `folder` (none: a store without a folder holds nothing).
    std::vector<std::string> reloadIfChanged(const DataFolder& folder) const {
        const FileStamp current = folder ? stampOf(folder.fd(), fileName) : FileStamp{};
        if (loaded && current == stamp) return {};
        PlistValue::Dictionary fresh;
        readError.reset();
        if (current.exists) {
            try {
                PlistValue value = PropertyListSerialization::read(folder, fileName);
                const auto* entries = value.asDictionary();
                if (!entries) {
                    throw PropertyListException(
                        {PropertyListError::Kind::unsupportedValue, "the property list is not a dictionary"});
                }
                fresh = *entries;
            } catch (const PropertyListException& error) {
                readError = error.error();
                if (!reportedReadFailure) {
                    std::fprintf(stderr, "UserDefaults: unreadable %s: %s\n", path.c_str(), error.what());
                    reportedReadFailure = true;
                }
            }
        }
        std::vector<std::string> changed;
        if (loaded) {
            std::set<std::string> keys;
            for (const auto& [key, value] : values) keys.insert(key);
            for (const auto& [key, value] : fresh) keys.insert(key);
            for (const auto& key : keys) {
                const auto before = values.find(key);
                const auto after = fresh.find(key);
                const bool same = before != values.end() && after != fresh.end()
                                      ? before->second == after->second
                                      : before == values.end() && after == fresh.end();
                if (!same) changed.push_back(key);
            }
        }
        values = std::move(fresh);
        stamp = current;
        loaded = true;
        holdsUnstoredChange = false;
        return changed;
    }

    // Returns whether storing `value` under `key` (none removes it) would leave the file as it is:
    // the file was read, holds exactly that, and nothing this process failed to store is pending.
    // Call with `mutex` held, after `reloadIfChanged`.
    bool changesNothing(std::string_view key, const std::optional<PlistValue>& value) const {
        if (holdsUnstoredChange) return false;
        const auto found = values.find(key);
        if (!value) return found == values.end();
        return !readError && found != values.end() && found->second == *value;
    }

    // Reports that a change could not be written: on stderr once, and as an incident every time.
    void reportWriteFailure(const std::string& reason) {
        if (!reportedWriteFailure) {
            std::fprintf(stderr, "UserDefaults: cannot write %s: %s\n", path.c_str(), reason.c_str());
            reportedWriteFailure = true;
        }
        record({UserDefaultsIncident::Kind::writeFailed, path, {}, reason});
    }

    // Makes way for a write when the file could not be read at the last read: a file that is no
    // property list at all is moved aside and kept; any other (one that cannot be read, one holding
    // a value the store does not hold, one past a limit of reading) is left as it is, byte for byte,
    // and the write is refused. Returns whether the write may go ahead. Call with `mutex` and the file
    // lock held.
    bool makeWayForWrite(const DataFolder& folder) {
        if (!readError) return true;
        if (readError->kind != PropertyListError::Kind::malformedData) {
            reportWriteFailure("the existing file cannot be read (" + readError->message + "), so it is left as it is");
            return false;
        }
        std::error_code error;
        const auto kept = detail::keepAside(folder, fileName, error);
        if (!kept) {
            reportWriteFailure("the existing file does not parse (" + readError->message +
                               ") and cannot be moved aside: " + error.message());
            return false;
        }
        std::fprintf(stderr, "UserDefaults: %s could not be read (%s); kept it as %s and started a fresh file\n",
                     path.c_str(), readError->message.c_str(), kept->c_str());
        record({UserDefaultsIncident::Kind::keptUnreadableFile, path, *kept, readError->message});
        readError.reset();
        stamp = stampOf(folder.fd(), fileName);
        return true;
    }

    // Returns `values` encoded as the file's new contents, or none (reported) when the file's readers
    // would refuse them: a value the format cannot hold, or a file larger than a reader reads
    // (`FileManager::appGroupFileReadLimit`) or beyond the other bounds of its reading. A file its
    // readers refuse would lose every program its settings, so such a change is never written.
    std::optional<std::string> encodedForReaders() {
        std::string bytes;
        try {
            bytes = PropertyListSerialization::data(PlistValue::dictionary(values), PropertyListFormat::binary);
        } catch (const PropertyListException& error) {
            reportWriteFailure(error.what());
            return std::nullopt;
        }
        if (bytes.size() > FileManager::appGroupFileReadLimit) {
            reportWriteFailure("the file would hold " + std::to_string(bytes.size()) + " bytes, more than the " +
                               std::to_string(FileManager::appGroupFileReadLimit) +
                               " its readers accept; it is left as it was");
            return std::nullopt;
        }
        try {
            (void)PropertyListSerialization::propertyList(bytes);  // as every reader of the file will
        } catch (const PropertyListException& error) {
            reportWriteFailure(std::string("its readers would refuse the file (") + error.what() +
                               "); it is left as it was");
            return std::nullopt;
        }
        return bytes;
    }

    // Replaces the file in `folder` with `bytes`; false when that failed (reported). Call with
    // `mutex` and the file lock held.
    bool persist(const DataFolder& folder, std::string_view bytes) {
        if (const std::error_code error = FileManager::defaultManager().writeAtomically(bytes, folder, fileName)) {
            reportWriteFailure("cannot write property list at " + path + ": " + error.message());
            return false;
        }
        stamp = stampOf(folder.fd(), fileName);
        return true;
    }

    void notify(const std::vector<std::string>& keys) const {
        for (const auto& key : keys) {
            observers->forEach(key, [&](const Observer& observer) { observer(key); });
        }
    }
};

UserDefaults::UserDefaults(std::string filePath) : state_(std::make_unique<State>()) {
    state_->path = std::move(filePath);
    const std::filesystem::path file(state_->path);
    state_->folderPath = file.has_parent_path() ? file.parent_path().string() : ".";
    state_->fileName = file.filename().string();
    // Temporaries of writers that crashed are removed when the store opens, but only when the lock
    // is free at once: opening never waits for another program, nor creates the lock file (a store
    // that only reads leaves the folder as it found it). Otherwise the first change removes them.
    std::error_code error;
    const DataFolder folder = state_->openFolder(false, error);
    if (const auto lock = folder ? detail::StoreFileLock::acquireIfFree(folder, state_->fileName) : std::nullopt) {
        detail::removeStaleTemporaries(folder, state_->fileName);
        state_->removedStaleTemporaries = true;
    }
}

UserDefaults::~UserDefaults() = default;

std::shared_ptr<UserDefaults> UserDefaults::standard() {
    std::string identifier = Bundle::main()->bundleIdentifier().value_or("");
    if (!FileManager::isValidAppGroupIdentifier(identifier)) identifier = executableName();
    return storeAt(FileManager::defaultManager().systemRoot() + "/Library/Preferences/" + identifier + ".plist");
}

std::shared_ptr<UserDefaults> UserDefaults::suite(std::string_view suiteName) {
    if (!FileManager::isValidAppGroupIdentifier(suiteName) || suiteName == "NSGlobalDomain") return nullptr;
    if (Bundle::main()->bundleIdentifier() == suiteName) return nullptr;
    const std::string name(suiteName);
    const std::string folder =
        FileManager::defaultManager().systemRoot() + "/AppGroups/" + name + "/Library/Preferences";
    const std::string path = folder + "/" + name + ".plist";
    if (const std::error_code error = FileManager::defaultManager().createDataFolder(folder)) {
        record({UserDefaultsIncident::Kind::suiteUnavailable,
                path,
                {},
                "the folder " + folder + " cannot be created: " + error.message()});
        return nullptr;
    }
    return storeAt(path);
}

std::optional<PlistValue> UserDefaults::objectForKey(std::string_view key) const {
    std::vector<std::string> changed;
    std::optional<PlistValue> result;
    {
        const std::lock_guard lock(state_->mutex);
        changed = state_->reloadIfChanged();
        if (const auto found = state_->values.find(key); found != state_->values.end()) result = found->second;
    }
    state_->notify(changed);
    return result;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    const auto object = objectForKey(key);
    if (!object) return false;
    if (const bool* value = object->asBoolean()) return *value;
    if (const auto* value = object->asInteger()) return *value != 0;
    if (const double* value = object->asReal()) return *value != 0;
    if (const std::string* text = object->asString()) {
        const std::string_view trimmed = trimmedLeading(*text);
        if (detail::equalsIgnoringASCIICase(trimmed, "yes") || detail::equalsIgnoringASCIICase(trimmed, "true"))
            return true;
        if (detail::equalsIgnoringASCIICase(trimmed, "no") || detail::equalsIgnoringASCIICase(trimmed, "false"))
            return false;
        return leadingInteger(trimmed) != 0;
    }
    return false;
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    const auto object = objectForKey(key);
    if (!object) return 0;
    if (const auto* value = object->asInteger()) return *value;
    if (const bool* value = object->asBoolean()) return *value ? 1 : 0;
    if (const double* value = object->asReal()) return truncatedInteger(*value);
    if (const std::string* text = object->asString()) return leadingInteger(*text);
    return 0;
}

double UserDefaults::doubleForKey(std::string_view key) const {
    const auto object = objectForKey(key);
    if (!object) return 0;
    if (const double* value = object->asReal()) return *value;
    if (const auto* value = object->asInteger()) return static_cast<double>(*value);
    if (const bool* value = object->asBoolean()) return *value ? 1 : 0;
    if (const std::string* text = object->asString()) return leadingDouble(*text);
    return 0;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    const auto object = objectForKey(key);
    if (!object) return std::nullopt;
    if (const std::string* text = object->asString()) return *text;
    if (const auto* value = object->asInteger()) return std::to_string(*value);
    if (const double* value = object->asReal()) return numberText(*value);
    if (const bool* value = object->asBoolean()) return *value ? "1" : "0";
    return std::nullopt;
}

std::optional<PlistValue::Data> UserDefaults::dataForKey(std::string_view key) const {
    return value<PlistValue::Data>(key);
}

std::optional<PlistValue::Array> UserDefaults::arrayForKey(std::string_view key) const {
    return value<PlistValue::Array>(key);
}

std::optional<PlistValue::Dictionary> UserDefaults::dictionaryForKey(std::string_view key) const {
    return value<PlistValue::Dictionary>(key);
}

PlistValue::Dictionary UserDefaults::dictionaryRepresentation() const {
    std::vector<std::string> changed;
    PlistValue::Dictionary result;
    {
        const std::lock_guard lock(state_->mutex);
        changed = state_->reloadIfChanged();
        result = state_->values;
    }
    state_->notify(changed);
    return result;
}

UserDefaults::Deadline UserDefaults::Deadline::after(Dispatch::Duration span,
                                                     std::shared_ptr<Dispatch::Scheduler> scheduler) {
    if (!scheduler) scheduler = Dispatch::Scheduler::system();
    const Dispatch::Instant instant = Dispatch::deadlineAfter(scheduler->now(), span);
    return {instant, std::move(scheduler)};
}

Dispatch::Instant UserDefaults::Deadline::onMonotonicClock() const {
    const auto& timeline = scheduler ? scheduler : Dispatch::Scheduler::system();
    return Dispatch::deadlineAfter(Dispatch::MonotonicClock::now(), instant - timeline->now());
}

bool UserDefaults::set(std::string_view key, std::optional<PlistValue> value) {
    return set(key, std::move(value), Deadline::after(lockWaitWithoutDeadline));
}

bool UserDefaults::set(std::string_view key, std::optional<PlistValue> value, const Deadline& deadline) {
    std::vector<std::string> changed;
    bool stored = true;
    {
        const std::lock_guard lock(state_->mutex);
        // A change that would leave the file as it is writes nothing and takes no lock: readers and
        // other writers never wait for a store that only confirms what it holds.
        changed = state_->reloadIfChanged();
        if (state_->changesNothing(key, value)) {
            stored = true;
        } else {
            // Another process may write between our read and our write: hold the file lock across both,
            // read the file afresh under it and change only this key there, all in the folder judged.
            std::error_code error;
            const DataFolder folder = state_->openFolder(true, error);
            std::optional<detail::StoreFileLock> fileLock;
            if (folder) {
                fileLock = detail::StoreFileLock::acquire(folder, state_->fileName, deadline.onMonotonicClock(), error);
            }
            if (fileLock && !state_->removedStaleTemporaries) {
                detail::removeStaleTemporaries(folder, state_->fileName);
                state_->removedStaleTemporaries = true;
            }
            for (auto& reloaded : state_->reloadIfChanged(folder)) {
                if (std::find(changed.begin(), changed.end(), reloaded) == changed.end())
                    changed.push_back(std::move(reloaded));
            }
            // Checked again under the lock: another program may have stored the same meanwhile.
            if (!state_->changesNothing(key, value)) {
                std::optional<PlistValue> previous;
                if (const auto found = state_->values.find(key); found != state_->values.end()) {
                    previous = std::move(found->second);
                    state_->values.erase(found);
                }
                if (value) state_->values.insert_or_assign(std::string(key), std::move(*value));
                if (!fileLock) {
                    stored = false;
                    state_->holdsUnstoredChange = true;
                    state_->reportWriteFailure(
                        !folder ? "cannot use the folder " + state_->folderPath + ": " + error.message()
                        : error == std::errc::timed_out
                            ? "cannot lock the file: another program held it past the change's deadline"
                            : "cannot lock the file: " + detail::lockFilePath(state_->path) + ": " + error.message());
                    if (std::find(changed.begin(), changed.end(), key) == changed.end()) changed.emplace_back(key);
                } else if (const auto bytes = state_->encodedForReaders()) {
                    stored = state_->makeWayForWrite(folder) && state_->persist(folder, *bytes);
                    if (!stored) state_->holdsUnstoredChange = true;
                    if (std::find(changed.begin(), changed.end(), key) == changed.end()) changed.emplace_back(key);
                } else {
                    // Refused: the store keeps the value it had, as the file does.
                    stored = false;
                    if (value) state_->values.erase(state_->values.find(key));
                    if (previous) state_->values.insert_or_assign(std::string(key), std::move(*previous));
                }
            }
        }
    }
    state_->notify(changed);
    return stored;
}

bool UserDefaults::removeObject(std::string_view key) { return set(key, std::nullopt); }

bool UserDefaults::removeObject(std::string_view key, const Deadline& deadline) {
    return set(key, std::nullopt, deadline);
}

ObservationToken UserDefaults::observe(std::string_view key, Observer observer) {
    return state_->observers->add(std::string(key), std::move(observer));
}

const std::string& UserDefaults::filePath() const { return state_->path; }

std::vector<UserDefaultsIncident> UserDefaults::incidents() {
    IncidentLog& log = incidentLog();
    const std::lock_guard lock(log.mutex);
    return log.incidents;
}

}  // namespace Foundation
