// UserDefaults: a persistent store of property-list values under string keys.
//
// The standard store of a program lives in "<root>/Library/Preferences/<bundle id>.plist" (the
// main bundle's identifier, else the executable's name); a named suite, shared by every program of
// an app group, in "<root>/AppGroups/<suite>/Library/Preferences/<suite>.plist", where <root> is
// `FileManager::systemRoot()`. Every change is written at once, atomically, as a binary property
// list. Programs share these files: a change takes an inter-process lock beside the file, reads the
// file afresh and changes only its own key there, so writers in other processes never lose theirs.
// Reading takes no lock (the file is only ever replaced whole, by a rename), so a writer that stopped
// while holding the lock never holds up a reader. The lock is `FileLock`'s, on a lock file beside the
// store's, which writers of earlier releases take too. A change waits for it in the kernel's queue,
// woken when the holder lets go, measured by the waiting thread itself. The deadline its caller gives
// (a push's remaining time, a widget request's budget) bounds the whole change: reading the file,
// waiting for the lock, encoding and writing. A change it ends is given up before the file is replaced
// and reported as a failed write (naming the lock file when that could not be opened); a change is
// never reported stored after its deadline. The lock file is never
// followed when it is a symbolic link, a program that only reads never creates it, and a writer
// creates it as the data root's owner's own run does (theirs, 0600), so one running as root leaves
// a file the owner can still lock.
// A change that would make the file one its readers refuse (larger than
// `FileManager::appGroupFileReadLimit`, or past their other bounds, which the tree tells without the
// bytes being read back) is refused and reported, and the file and the store keep what they had. The
// file is written with each distinct value once, as other writers write it, so a file they made
// within the limit stays within it. A change holds at most the tree it read, once, and what writing
// it takes. The file written is the data root's owner's, 0600, whatever file was in its place (one
// its folder's owner linked there from elsewhere, too).
// A file that is no property list at all (`PropertyListError::Kind::malformedData`) is never written
// over: the first change moves it aside (kept under a timestamped name, with a warning) and starts a
// fresh file. A file refused for anything else (past a bound of reading, holding a value no store
// holds, not a dictionary, unreadable) is left as it is, byte for byte: the store reads as empty
// (reported on stderr once per process) and every change is refused and reported, naming the
// reason. Temporaries that crashed writers left are removed when a store opens and the lock is free
// at that moment, else at the store's first change. A file changed by another program is read again
// at the next access, and observers of the keys it changed are told. What a store had to do besides storing (a file
// kept aside, a write that failed) is reported on stderr and kept in `incidents()`. Stores are
// shared objects (one per file, kept while the process runs, so a file is read once however often a
// program opens its store, and again only when it changed) and thread-safe; observers run on the
// thread that made the change, after it is stored, without the store's lock held.
//
//   auto suite = UserDefaults::suite("group.com.example");   // null when it cannot be opened
//   suite->set("flag", PlistValue::boolean(true));
//   bool flag = suite->boolForKey("flag");
#pragma once

#include "Dispatch/Scheduler.h"
#include "Foundation/ObservationToken.h"
#include "Foundation/PropertyList.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Foundation {

// Something a store did with its file besides storing a change, for a program to report.
struct UserDefaultsIncident {
    enum class Kind {
        keptUnreadableFile,  // the file was no property list at all: it was renamed to `keptAs`, a fresh
                             // file begun
        writeFailed,         // a change could not be written (it holds in this process until the file
                             // changes), or was refused as making a file its readers refuse
        suiteUnavailable,    // a suite's folder could not be created, or is not the user's own
                             // (`FileManager::createDataFolder`): the suite was not opened, nothing stored
    };
    Kind kind;
    std::string filePath;  // the store's file
    std::string keptAs;    // where the unreadable file now is (`keptUnreadableFile` only)
    std::string reason;    // why the file was unreadable, the write failed or the suite could not be opened
    friend bool operator==(const UserDefaultsIncident&, const UserDefaultsIncident&) = default;
};

class UserDefaults {
public:
    // Called with the key whose value changed (set, replaced or removed).
    using Observer = std::function<void(std::string_view key)>;

    // Returns the running program's standard store under the current system root.
    static std::shared_ptr<UserDefaults> standard();
    // Returns the store of suite `suiteName`, or null when it cannot be opened: a name that is not
    // a valid app-group identifier (see FileManager), "NSGlobalDomain", the main bundle's own
    // identifier, or a suite folder that cannot be created or is not the user's own (kept in
    // `incidents()`, so that a program can tell that what it meant to store was not stored).
    static std::shared_ptr<UserDefaults> suite(std::string_view suiteName);

    // Returns the stored value, unconverted, or none.
    std::optional<PlistValue> objectForKey(std::string_view key) const;
    // Returns the stored value when it converts exactly to T (bool, std::int64_t, int, double,
    // std::string, Date, PlistValue::Data/Array/Dictionary), following the property-list bridging
    // of `PlistValue`; else none.
    template <typename T>
    std::optional<T> value(std::string_view key) const;

    // Returns the value read the platform's lenient way: Booleans and numbers as themselves
    // (non-zero is true), strings "YES"/"true" and "NO"/"false" in any case, else a leading integer
    // ("1" is true); false when absent or of another type.
    bool boolForKey(std::string_view key) const;
    // Returns an integer, a real truncated toward zero (clamped to range), a Boolean as 0/1, or the
    // leading integer of a string ("12abc" is 12); 0 otherwise.
    std::int64_t integerForKey(std::string_view key) const;
    // Returns a real, an integer or Boolean as a double, or the leading number of a string; 0
    // otherwise.
    double doubleForKey(std::string_view key) const;
    // Returns a string, or the text of a number ("42", "2.5", "2" for 2.0, "1" for true); none
    // otherwise.
    std::optional<std::string> stringForKey(std::string_view key) const;
    std::optional<PlistValue::Data> dataForKey(std::string_view key) const;
    std::optional<PlistValue::Array> arrayForKey(std::string_view key) const;
    std::optional<PlistValue::Dictionary> dictionaryForKey(std::string_view key) const;
    // Returns every stored key and value.
    PlistValue::Dictionary dictionaryRepresentation() const;

    // When a change stops waiting for the lock another program holds on the file: `instant` on the
    // timeline of `scheduler` (the system's when null). The time left until then when the change
    // begins is measured by the waiting thread on the machine's monotonic clock: nothing the
    // scheduler runs, or fails to run, moves it.
    struct Deadline {
        Dispatch::Instant instant;
        std::shared_ptr<Dispatch::Scheduler> scheduler;

        // Returns the moment `span` from now on `scheduler` (the system's when null).
        static Deadline after(Dispatch::Duration span, std::shared_ptr<Dispatch::Scheduler> scheduler = nullptr);
        // Returns the same moment on `Dispatch::MonotonicClock`, from the time left now.
        Dispatch::Instant onMonotonicClock() const;
    };

    // Stores `value` under `key` (none removes the key) and writes the file, merging with what other
    // processes stored meanwhile. Returns whether the file holds the change. When the file already
    // holds it (the same value, or no value to remove), nothing is written, no lock is taken and
    // nobody is told: a store that only confirms what it holds never waits for another program nor
    // makes readers read again. A failure is reported (stderr once, and `incidents()`); the change
    // then holds in this process only, until the file changes, and making it again writes it.
    // Waits for another program's lock until `deadline`.
    bool set(std::string_view key, std::optional<PlistValue> value, const Deadline& deadline);
    // As above, for code that has no deadline of its own: waits at most `lockWaitWithoutDeadline`.
    bool set(std::string_view key, std::optional<PlistValue> value);
    // Removes `key`, as `set` with none; nothing happens (and nobody is told) when it is not stored.
    bool removeObject(std::string_view key, const Deadline& deadline);
    bool removeObject(std::string_view key);

    // Registers `observer` for changes of `key`; it stays registered while the token lives.
    ObservationToken observe(std::string_view key, Observer observer);

    // Returns the path of the backing file.
    const std::string& filePath() const;

    // Returns what the stores of this process reported so far, oldest first.
    static std::vector<UserDefaultsIncident> incidents();

    // Whether the stores of this process report on stderr what they did besides storing (they do
    // unless told otherwise). A program that reports `incidents()` itself, in a message of its own,
    // turns it off so that the reason is not said twice; `incidents()` records them either way.
    static void setReportsOnStandardError(bool reports);

    // How long a change made without a deadline waits for the lock another program holds: code with a
    // time limit of its own (an extension's request) passes its deadline instead.
    static constexpr std::chrono::seconds lockWaitWithoutDeadline{10};

    struct State;
    explicit UserDefaults(std::string filePath);  // use `standard` or `suite`
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

private:
    std::unique_ptr<State> state_;
};

template <typename T>
std::optional<T> UserDefaults::value(std::string_view key) const {
    const auto object = objectForKey(key);
    if (!object) return std::nullopt;
    if constexpr (std::is_same_v<T, bool>) {
        return object->boolValue();
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return object->integerValue();
    } else if constexpr (std::is_same_v<T, int>) {
        const auto number = object->integerValue();
        if (!number || *number < INT32_MIN || *number > INT32_MAX) return std::nullopt;
        return static_cast<int>(*number);
    } else if constexpr (std::is_same_v<T, double>) {
        return object->doubleValue();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return object->stringValue();
    } else if constexpr (std::is_same_v<T, Date>) {
        if (const Date* date = object->asDate()) return *date;
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, PlistValue::Data>) {
        if (const auto* data = object->asData()) return *data;
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, PlistValue::Array>) {
        if (const auto* array = object->asArray()) return *array;
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, PlistValue::Dictionary>) {
        if (const auto* dictionary = object->asDictionary()) return *dictionary;
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, PlistValue>) {
        return object;
    } else {
        static_assert(sizeof(T) == 0, "not a property-list type");
    }
}

}  // namespace Foundation
