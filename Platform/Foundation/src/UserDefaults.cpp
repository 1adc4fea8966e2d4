#include "Foundation/UserDefaults.h"

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "files/FileStamp.h"
#include "files/StoreFile.h"
#include "observation/ObserverList.h"
#include "plist/PlistReader.h"
#include "plist/PlistWriter.h"

#include "text/ASCII.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <utility>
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

// Whether stores report on stderr; see `UserDefaults::setReportsOnStandardError`.
std::atomic<bool> reportsOnStandardError{true};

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
    DataFolder openFolder(bool create, std::error_code& error,
                          Dispatch::Instant deadline = Dispatch::Instant::max()) const {
        return FileManager::defaultManager().openDataFolder(folderPath, create, error, deadline);
    }

    // Reads the file again, in the store's folder as it is now, when it changed since the last read;
    // returns the keys whose values changed through that read. Call with `mutex` held.
    std::vector<std::string> reloadIfChanged() const {
        std::error_code ignored;
        return reloadIfChanged(openFolder(false, ignored));
    }

    // As above, in `folder` (none: a store without a folder holds nothing). A read the deadline
    // ends (`PropertyListError::Kind::timedOut`, thrown) leaves the store as it was.
    std::vector<std::string> reloadIfChanged(const DataFolder& folder,
                                             Dispatch::Instant deadline = Dispatch::Instant::max()) const {
        const FileStamp current = folder ? stampOf(folder.fd(), fileName) : FileStamp{};
        if (loaded && current == stamp) return {};
        PlistValue::Dictionary fresh;
        std::optional<PropertyListError> error;
        if (current.exists) {
            try {
                // The tree read is moved into the store, never copied: a change holds one tree.
                PlistValue value = PropertyListSerialization::read(folder, fileName, deadline);
                auto entries = value.takeDictionary();
                if (!entries) {
                    throw PropertyListException(
                        {PropertyListError::Kind::unsupportedValue, "the property list is not a dictionary"});
                }
                fresh = std::move(*entries);
            } catch (const PropertyListException& failure) {
                if (failure.error().kind == PropertyListError::Kind::timedOut) throw;
                error = failure.error();
                if (!reportedReadFailure && reportsOnStandardError) {
                    std::fprintf(stderr, "UserDefaults: unreadable %s: %s\n", path.c_str(), failure.what());
                    reportedReadFailure = true;
                }
            }
        }
        std::vector<std::string> changed;
        if (loaded) changed = changedKeys(values, fresh);
        values = std::move(fresh);
        readError = std::move(error);
        stamp = current;
        loaded = true;
        holdsUnstoredChange = false;
        return changed;
    }

    // Returns the keys whose values differ between `before` and `after` (each sorted by key).
    static std::vector<std::string> changedKeys(const PlistValue::Dictionary& before,
                                                const PlistValue::Dictionary& after) {
        std::vector<std::string> changed;
        auto old = before.begin();
        auto now = after.begin();
        while (old != before.end() || now != after.end()) {
            if (now == after.end() || (old != before.end() && old->first < now->first)) {
                changed.push_back((old++)->first);
            } else if (old == before.end() || now->first < old->first) {
                changed.push_back((now++)->first);
            } else {
                if (!(old->second == now->second)) changed.push_back(old->first);
                ++old;
                ++now;
            }
        }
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
        if (!reportedWriteFailure && reportsOnStandardError) {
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
        const auto kept = folder.keepAside(fileName, error);
        if (!kept) {
            reportWriteFailure("the existing file does not parse (" + readError->message +
                               ") and cannot be moved aside: " + error.message());
            return false;
        }
        if (reportsOnStandardError) {
            std::fprintf(stderr, "UserDefaults: %s could not be read (%s); kept it as %s and started a fresh file\n",
                         path.c_str(), readError->message.c_str(), kept->c_str());
        }
        record({UserDefaultsIncident::Kind::keptUnreadableFile, path, *kept, readError->message});
        readError.reset();
        stamp = stampOf(folder.fd(), fileName);
        return true;
    }

    // What became of encoding `values` for the file.
    enum class Encoding {
        encoded,    // the bytes are the file's new contents
        refused,    // the file's readers would refuse them (reported): the change is not made
        abandoned,  // the deadline came first (reported)
    };

    // Encodes `values` as the file's new contents in `bytes`, unless the file's readers would refuse
    // them: a value the format cannot hold, or a file larger than a reader reads
    // (`FileManager::appGroupFileReadLimit`) or beyond the other bounds of its reading, which the tree
    // tells without reading the bytes back. A file its readers refuse would lose every program its
    // settings, so such a change is never written.
    Encoding encodeForReaders(Dispatch::Instant deadline, std::string& bytes) {
        try {
            detail::refuseUnreadable(detail::readingOf(values, PropertyListFormat::binary, deadline),
                                     PropertyListSerialization::readLimits);
            bytes = detail::writeBinaryPropertyList(values, deadline);
        } catch (const PropertyListException& error) {
            if (error.error().kind == PropertyListError::Kind::timedOut) {
                reportWriteFailure(std::string(kAbandoned));
                return Encoding::abandoned;
            }
            reportWriteFailure(error.error().kind == PropertyListError::Kind::limitExceeded
                                   ? std::string("its readers would refuse the file (") + error.what() +
                                         "); it is left as it was"
                                   : std::string(error.what()));
            return Encoding::refused;
        }
        if (bytes.size() > FileManager::appGroupFileReadLimit) {
            reportWriteFailure("the file would hold " + std::to_string(bytes.size()) + " bytes, more than the " +
                               std::to_string(FileManager::appGroupFileReadLimit) +
                               " its readers accept; it is left as it was");
            return Encoding::refused;
        }
        return Encoding::encoded;
    }

    // Replaces the file in `folder` with `bytes`, unless `deadline` has passed before the rename;
    // false when that failed (reported). Call with `mutex` and the file lock held.
    bool persist(const DataFolder& folder, std::string_view bytes, Dispatch::Instant deadline) {
        if (const std::error_code error =
                FileManager::defaultManager().writeAtomically(bytes, folder, fileName, deadline)) {
            reportWriteFailure(error == std::errc::timed_out
                                   ? std::string(kAbandoned)
                                   : "cannot write property list at " + path + ": " + error.message());
            return false;
        }
        stamp = stampOf(folder.fd(), fileName);
        return true;
    }

    static constexpr std::string_view kAbandoned =
        "the change's deadline came before the file was written; the file is left as it was";

    // Stores `value` under `key` (none removes it) in the file and the store, merging with what other
    // processes stored meanwhile; returns whether the file holds the change. `changed` gains the keys
    // that changed in the store. Call with `mutex` held, after `reloadIfChanged`.
    bool store(std::string_view key, std::optional<PlistValue> value, Dispatch::Instant deadline,
               std::vector<std::string>& changed) {
        const auto note = [&changed](std::string_view changedKey) {
            if (std::find(changed.begin(), changed.end(), changedKey) == changed.end())
                changed.emplace_back(changedKey);
        };
        // Another process may write between our read and our write: hold the file lock across both,
        // read the file afresh under it and change only this key there, all in the folder judged.
        std::error_code error;
        const DataFolder folder = openFolder(true, error, deadline);
        std::optional<detail::StoreFileLock> fileLock;
        if (folder) fileLock = detail::StoreFileLock::acquire(folder, fileName, deadline, error);
        if (fileLock && !removedStaleTemporaries) {
            detail::removeStaleTemporaries(folder, fileName);
            removedStaleTemporaries = true;
        }
        // Without the lock (its wait ended by the deadline) the file is not read again.
        if (fileLock || !folder) {
            for (const auto& reloaded : reloadIfChanged(folder, deadline)) note(reloaded);
        }
        // Checked again under the lock: another program may have stored the same meanwhile.
        if (changesNothing(key, value)) return true;
        std::optional<PlistValue> previous;
        if (const auto found = values.find(key); found != values.end()) {
            previous = std::move(found->second);
            values.erase(found);
        }
        if (value) values.insert_or_assign(std::string(key), std::move(*value));
        if (!fileLock) {
            holdsUnstoredChange = true;
            reportWriteFailure(!folder ? "cannot use the folder " + folderPath + ": " + error.message()
                               : error == std::errc::timed_out
                                   ? "cannot lock the file: another program held it past the change's deadline"
                                   : "cannot lock the file: " + detail::lockFilePath(path) + ": " + error.message());
            note(key);
            return false;
        }
        std::string bytes;
        switch (encodeForReaders(deadline, bytes)) {
            case Encoding::refused:
                // The store keeps the value it had, as the file does.
                if (value) values.erase(values.find(key));
                if (previous) values.insert_or_assign(std::string(key), std::move(*previous));
                return false;
            case Encoding::abandoned:
                holdsUnstoredChange = true;
                note(key);
                return false;
            case Encoding::encoded:
                break;
        }
        const bool stored = makeWayForWrite(folder) && persist(folder, bytes, deadline);
        if (!stored) holdsUnstoredChange = true;
        note(key);
        return stored;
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
    // The deadline bounds the whole change: reading the file, waiting for its lock, encoding it and
    // writing it. A change it ends is not made in the file, which is left as it was.
    const Dispatch::Instant until = deadline.onMonotonicClock();
    std::vector<std::string> changed;
    bool stored = true;
    {
        const std::lock_guard lock(state_->mutex);
        try {
            // A change that would leave the file as it is writes nothing and takes no lock: readers and
            // other writers never wait for a store that only confirms what it holds.
            std::error_code ignored;
            changed = state_->reloadIfChanged(state_->openFolder(false, ignored), until);
            if (!state_->changesNothing(key, value)) stored = state_->store(key, std::move(value), until, changed);
        } catch (const PropertyListException&) {
            // Only a read of the file ends so, the deadline past: the store is as it was.
            stored = false;
            state_->reportWriteFailure(
                "the change's deadline came before the file was read; the file is left as it was");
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

void UserDefaults::setReportsOnStandardError(bool reports) { reportsOnStandardError = reports; }

std::vector<UserDefaultsIncident> UserDefaults::incidents() {
    IncidentLog& log = incidentLog();
    const std::lock_guard lock(log.mutex);
    return log.incidents;
}

}  // namespace Foundation
