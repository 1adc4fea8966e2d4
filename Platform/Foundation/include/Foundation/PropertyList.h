// Property lists: the value tree of Info.plist files and user-defaults stores, and its file forms.
//
// `PlistValue` is one of boolean, integer, real, string, date, data, array, dictionary (string
// keys, sorted) or an unsigned integer above the signed 64-bit range. Its `…Value()` readers follow
// the platform's bridging of property-list objects: a number or Boolean converts to another numeric
// type or to Boolean only when the value is exactly representable there (1 → true, 1.5 → no
// integer, 2 → no Boolean); strings never convert. A value is 16 bytes: a string, data, array or
// dictionary that is not empty lives on the heap behind it, so a list of many small values costs
// little more than its values.
// `PropertyListSerialization` reads XML and binary property lists (detected from the bytes) with
// readers of its own, which keep to `readLimits` while they build, and writes the binary form with a
// writer of its own and the XML form through libplist. Everything read is written back unchanged: dates keep their full double in the binary
// form (the XML form holds whole seconds), integers up to 2^64−1 keep their sign. A list that cannot
// be read throws `PropertyListException`, whose kind tells a file that is no property list at all
// (`malformedData`) from one the reader will not hold (`unsupportedValue`: a UID, an integer past 64
// bits, text that is not UTF-8) or that passes a bound of its reading (`limitExceeded`); it never
// aborts. A string or key may hold a NUL, which the binary form keeps and the XML form cannot hold.
// Values are plain and thread-safe to share when not mutated.
//
//   auto info = PropertyListSerialization::propertyList(bytes);
//   if (auto* id = info.dictionaryValue("CFBundleIdentifier")) ...
#pragma once

#include "Dispatch/Scheduler.h"
#include "Foundation/Date.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace Foundation {

class DataFolder;

namespace detail {

// A string, data, array or dictionary payload of a `PlistValue`, kept on the heap when it is not
// empty and copied deeply; an empty payload allocates nothing and reads as an empty `T`, as does one
// moved from.
template <typename T>
class PlistPayload {
public:
    PlistPayload() = default;
    explicit PlistPayload(T value) : held_(value.empty() ? nullptr : std::make_unique<T>(std::move(value))) {}
    PlistPayload(const PlistPayload& other) : held_(other.held_ ? std::make_unique<T>(*other.held_) : nullptr) {}
    PlistPayload(PlistPayload&&) noexcept = default;
    PlistPayload& operator=(const PlistPayload& other) {
        if (this != &other) held_ = other.held_ ? std::make_unique<T>(*other.held_) : nullptr;
        return *this;
    }
    PlistPayload& operator=(PlistPayload&&) noexcept = default;
    ~PlistPayload() = default;

    const T& get() const { return held_ ? *held_ : empty(); }
    // Returns the payload, moved out; this one is then empty.
    T take() {
        T out = held_ ? std::move(*held_) : T();
        held_.reset();
        return out;
    }

    friend bool operator==(const PlistPayload& a, const PlistPayload& b) { return a.get() == b.get(); }

private:
    static const T& empty() {
        static const T value;
        return value;
    }
    std::unique_ptr<T> held_;
};

}  // namespace detail

class PlistValue {
public:
    using Data = std::vector<std::uint8_t>;
    using Array = std::vector<PlistValue>;
    using Dictionary = std::map<std::string, PlistValue, std::less<>>;

    // The case a value holds.
    enum class Kind {
        boolean,          // true or false
        integer,          // a signed 64-bit integer
        real,             // a double
        string,           // UTF-8 text
        date,             // an absolute `Date`
        data,             // raw bytes
        array,            // an ordered list of values
        dictionary,       // string keys to values, sorted by key
        unsignedInteger,  // an unsigned integer above 2^63−1 (smaller ones are `integer`)
    };

    // Makes the empty string value.
    PlistValue() : value_(detail::PlistPayload<std::string>()) {}

    static PlistValue boolean(bool value) { return PlistValue(value); }
    static PlistValue integer(std::int64_t value) { return PlistValue(value); }
    // Makes an `integer` when `value` fits the signed range, else an `unsignedInteger`.
    static PlistValue unsignedInteger(std::uint64_t value) {
        if (value <= static_cast<std::uint64_t>(INT64_MAX)) return PlistValue(static_cast<std::int64_t>(value));
        return PlistValue(value);
    }
    static PlistValue real(double value) { return PlistValue(value); }
    static PlistValue string(std::string value) { return PlistValue(detail::PlistPayload(std::move(value))); }
    static PlistValue date(Date value) { return PlistValue(value); }
    static PlistValue data(Data value) { return PlistValue(detail::PlistPayload(std::move(value))); }
    static PlistValue array(Array value) { return PlistValue(detail::PlistPayload(std::move(value))); }
    static PlistValue dictionary(Dictionary value) { return PlistValue(detail::PlistPayload(std::move(value))); }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isBoolean() const { return kind() == Kind::boolean; }
    bool isInteger() const { return kind() == Kind::integer; }
    bool isReal() const { return kind() == Kind::real; }
    bool isString() const { return kind() == Kind::string; }
    bool isDate() const { return kind() == Kind::date; }
    bool isData() const { return kind() == Kind::data; }
    bool isArray() const { return kind() == Kind::array; }
    bool isDictionary() const { return kind() == Kind::dictionary; }
    bool isUnsignedInteger() const { return kind() == Kind::unsignedInteger; }

    // Return the payload when the value holds that case, else null.
    const bool* asBoolean() const { return std::get_if<bool>(&value_); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&value_); }
    const double* asReal() const { return std::get_if<double>(&value_); }
    const std::string* asString() const { return payload<std::string>(); }
    const Date* asDate() const { return std::get_if<Date>(&value_); }
    const Data* asData() const { return payload<Data>(); }
    const Array* asArray() const { return payload<Array>(); }
    const Dictionary* asDictionary() const { return payload<Dictionary>(); }
    const std::uint64_t* asUnsignedInteger() const { return std::get_if<std::uint64_t>(&value_); }

    // Returns the Boolean a Boolean holds, or that a number exactly 0 or 1 stands for; else none.
    std::optional<bool> boolValue() const;
    // Returns the integer, a Boolean as 0/1, or a whole real within range; else none (an unsigned
    // integer never fits).
    std::optional<std::int64_t> integerValue() const;
    // Returns the real, an integer (signed or unsigned) that a double represents exactly, or a
    // Boolean as 0/1; else none.
    std::optional<double> doubleValue() const;
    // Returns the text of a string value; no other case converts.
    std::optional<std::string> stringValue() const;

    // Returns the entries of a dictionary, moved out of it (it is then empty); none, leaving this
    // value as it is, when it is no dictionary.
    std::optional<Dictionary> takeDictionary() {
        auto* stored = std::get_if<detail::PlistPayload<Dictionary>>(&value_);
        if (!stored) return std::nullopt;
        return stored->take();
    }

    // Returns the value under `key` when this is a dictionary holding it, else null.
    const PlistValue* dictionaryValue(std::string_view key) const;

    // Calls `visitor` with the payload: bool, std::int64_t, double, std::string, Date, Data, Array,
    // Dictionary or std::uint64_t.
    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit(
            [&visitor](const auto& stored) -> decltype(auto) {
                using Stored = std::decay_t<decltype(stored)>;
                if constexpr (std::is_same_v<Stored, detail::PlistPayload<std::string>> ||
                              std::is_same_v<Stored, detail::PlistPayload<Data>> ||
                              std::is_same_v<Stored, detail::PlistPayload<Array>> ||
                              std::is_same_v<Stored, detail::PlistPayload<Dictionary>>) {
                    return visitor(stored.get());
                } else {
                    return visitor(stored);
                }
            },
            value_);
    }

    friend bool operator==(const PlistValue&, const PlistValue&) = default;

private:
    // In `Kind` order.
    using Storage =
        std::variant<bool, std::int64_t, double, detail::PlistPayload<std::string>, Date, detail::PlistPayload<Data>,
                     detail::PlistPayload<Array>, detail::PlistPayload<Dictionary>, std::uint64_t>;
    template <typename T>
    explicit PlistValue(T value) : value_(std::move(value)) {}

    template <typename T>
    const T* payload() const {
        const auto* stored = std::get_if<detail::PlistPayload<T>>(&value_);
        return stored ? &stored->get() : nullptr;
    }

    Storage value_;
};

// The file forms of a property list.
enum class PropertyListFormat {
    xml,     // the XML text form (human-readable; Info.plist files)
    binary,  // the compact binary form ("bplist00")
};

// Why a property list could not be read or written.
struct PropertyListError {
    enum class Kind {
        unreadableFile,    // the file is missing or cannot be read
        malformedData,     // the bytes are no property list at all: a binary list's magic, trailer or
                           // offsets pointing outside it, XML that is no list (no element, cut short,
                           // an element or value out of place); the one kind a store sets aside
        unsupportedValue,  // a property list holding what `PlistValue` does not hold or this reader
                           // does not read: a UID, text that is not UTF-8 in a string or key (or a
                           // NUL there, in the XML form, which cannot hold one),
                           // an integer past 64 bits, a container inside itself, text XML does not
                           // allow, a declaration in an XML document type
        limitExceeded,     // reading the list would pass a bound of `PropertyListReadLimits` (or the
                           // file is larger than a reader reads): the list may be sound, and is kept
        timedOut,          // the caller's deadline came before the list was read or written: the
                           // list may be sound, and is kept
        writeFailed,       // the file could not be written
    };
    Kind kind;
    std::string message;
    friend bool operator==(const PropertyListError&, const PropertyListError&) = default;
};

class PropertyListException : public std::runtime_error {
public:
    explicit PropertyListException(PropertyListError error)
        : std::runtime_error(error.message), error_(std::move(error)) {}
    const PropertyListError& error() const { return error_; }

private:
    PropertyListError error_;
};

// The bounds every read of a property list keeps to, checked by the reader before it allocates.
// The memory bound counts what the tree takes from the allocator, each block as glibc's malloc lays
// it out (its size and an 8-byte header rounded up to 16, at least 32 bytes): every value's 16 bytes
// in its array (the array's spare room included) or its dictionary entry's node, and every string,
// key, data, array or dictionary payload with its heap block. So a host holds at most the bound for
// the tree of a file it reads. A binary list may refer to one object from many places; each
// reference builds the object again and counts again, so a list that multiplies a shared object past
// the bound is refused however small its file.
//
// The densest list a writer makes of `FileManager::appGroupFileReadLimit` bytes is a binary array
// of 4.19 million one-byte references to one shared value (a `true`, a small integer, an empty
// dictionary): 64 MiB. Every other shape of distinct values takes less: short keys 27 MiB, UTF-16
// strings 23 MiB, empty dictionaries 9 MiB, and in XML at most 17 MiB. 96 MiB reads them all, while a
// 3.5 MB string shared 100 times (334 MiB) or 3,500 bytes behind 15 doubling references (2^15 copies,
// 114 MiB) are refused. Depth counts values in both forms: the top value at 0, one more inside each
// container, the innermost value at `maximumDepth` at most.
struct PropertyListReadLimits {
    int maximumDepth = 256;                                  // the deepest nesting (the top value at 0)
    std::uint64_t maximumBytesAllocated = 96 * 1024 * 1024;  // the tree's allocations, counted as above
    // When reading gives up (`PropertyListError::Kind::timedOut`), on `Dispatch::MonotonicClock`:
    // the reader looks at the clock every few thousand values.
    Dispatch::Instant deadline = Dispatch::Instant::max();
};

class PropertyListSerialization {
public:
    // Returns the value encoded in `bytes` (XML or binary): the one entry point for outside bytes.
    // Throws `PropertyListException` of kind `malformedData`, `unsupportedValue` or `limitExceeded`;
    // never aborts.
    static PlistValue propertyList(std::string_view bytes);
    // The bounds `propertyList` and `read` keep to.
    static constexpr PropertyListReadLimits readLimits{};
    // Returns the encoding of `value` in `format`: one the readers read back as `value`, within
    // `readLimits`. The binary form writes each distinct value once (strings, keys, data, numbers,
    // dates and containers alike) and refers to it wherever it stands. Throws `PropertyListException`
    // of kind `unsupportedValue` for a string or key holding bytes that are not UTF-8, or what the XML
    // form cannot hold (a NUL or another control character but tab and line ends in a string or key;
    // a date outside the years 0 to 9999); `limitExceeded` for a value the
    // readers would refuse for their limits (nested too deeply, or a tree past the memory bound).
    static std::string data(const PlistValue& value, PropertyListFormat format);

    // Returns the value stored in the file at `path`. Throws `PropertyListException`: kind
    // `unreadableFile` when the file cannot be read, `limitExceeded` when it holds more than
    // `FileManager::appGroupFileReadLimit` bytes, else as `propertyList`.
    static PlistValue read(const std::string& path);
    // As above, for the file `name` in `folder`, never through a symbolic link in its place, giving
    // up (kind `timedOut`) once `deadline` on `Dispatch::MonotonicClock` has passed.
    static PlistValue read(const DataFolder& folder, std::string_view name,
                           Dispatch::Instant deadline = Dispatch::Instant::max());
    // Writes `value` to `path` atomically (temporary file, fsync, rename). Throws
    // `PropertyListException` of kind `writeFailed`.
    static void write(const PlistValue& value, const std::string& path, PropertyListFormat format);
};

}  // namespace Foundation
