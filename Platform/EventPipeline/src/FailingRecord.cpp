#include "FailingRecord.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include "Foundation/JSONSerialization.h"

namespace EventPipeline::detail {

using Foundation::AnyValue;

namespace {

// The longest name or number a record holds, by far (a batch's name has 43 characters, a wait's end
// at most 24), and the deepest it nests (an entry's object in the record's): past either the text is
// no record, and reading it stops.
constexpr std::size_t kLongestToken = 256;
constexpr std::size_t kDeepestNesting = 8;

// The text of a record as `read` hands it over, a piece at a time, as the characters of an input
// iterator for the JSON parser. It ends early (so the parse fails) at a token longer than
// `kLongestToken`, which holds the parser's own buffer to that.
class Pieces {
public:
    explicit Pieces(const std::function<std::size_t(char*, std::size_t)>& read) : read_(read) {}

    // Whether no character is left; reads the next piece when this one is used up.
    bool exhausted() {
        if (at_ < size_ || ended_) return at_ >= size_;
        size_ = read_(buffer_.data(), buffer_.size());
        at_ = 0;
        ended_ = size_ == 0;
        return ended_;
    }
    char current() const { return buffer_[at_]; }
    void advance() {
        const char c = buffer_[at_++];
        if (inString_) {
            if (escaped_) {
                escaped_ = false;
            } else if (c == '\\') {
                escaped_ = true;
            } else if (c == '"') {
                inString_ = false;
            }
            ++run_;
        } else if (c == '"') {
            inString_ = true;
            run_ = 0;
        } else if (c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',' || c == ' ' || c == '\t' ||
                   c == '\n' || c == '\r') {
            run_ = 0;
        } else {
            ++run_;
        }
        if (run_ > kLongestToken) {
            ended_ = true;
            at_ = size_;
        }
    }

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = char;

        explicit Iterator(Pieces* pieces = nullptr) : pieces_(pieces) {}
        char operator*() const { return pieces_->current(); }
        Iterator& operator++() {
            pieces_->advance();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        // Only against the end: whether the text is used up.
        bool operator==(const Iterator& other) const { return atEnd() == other.atEnd(); }

    private:
        bool atEnd() const { return !pieces_ || pieces_->exhausted(); }
        Pieces* pieces_;
    };

private:
    const std::function<std::size_t(char*, std::size_t)>& read_;
    std::vector<char> buffer_ = std::vector<char>(64 * 1024);
    std::size_t at_ = 0, size_ = 0;
    bool ended_ = false;
    bool inString_ = false, escaped_ = false;
    std::size_t run_ = 0;
};

// Takes the entries of a record as the parser meets them, keeping no more than the entries kept.
class EntryReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    EntryReader(double latestRetryAt, const std::function<bool(const std::string&)>& keep)
        : latest_(latestRetryAt), keep_(keep) {}

    bool null() override { return scalar(std::nullopt, std::nullopt); }
    bool boolean(bool) override { return scalar(std::nullopt, std::nullopt); }
    bool number_integer(number_integer_t value) override { return scalar(value, static_cast<double>(value)); }
    bool number_unsigned(number_unsigned_t value) override {
        const auto whole = static_cast<std::int64_t>(std::min<number_unsigned_t>(
            value, static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())));
        return scalar(whole, static_cast<double>(value));
    }
    bool number_float(number_float_t value, const string_t&) override { return scalar(std::nullopt, value); }
    bool string(string_t&) override { return scalar(std::nullopt, std::nullopt); }
    bool binary(binary_t&) override { return scalar(std::nullopt, std::nullopt); }

    bool start_object(std::size_t) override {
        if (depth_ == 1) entry_ = Entry{};  // an entry of this version
        if (depth_ == 2) field_.clear();    // a value no entry has
        return ++depth_ <= kDeepestNesting;
    }
    bool key(string_t& key) override {
        // Copied into buffers kept from entry to entry, as the parser keeps its own.
        if (depth_ == 1) name_.assign(key);
        if (depth_ == 2) field_.assign(key);
        return true;
    }
    bool end_object() override {
        if (--depth_ == 1 && entry_) finish(entry_->rounds, entry_->retryAt);
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) return false;             // a record is an object
        if (depth_ == 1) finish(std::nullopt, 0);  // no entry of any version
        if (depth_ == 2) field_.clear();
        return ++depth_ <= kDeepestNesting;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }

    FailingRecord result() && { return std::move(record_); }

private:
    struct Entry {
        std::optional<std::int64_t> rounds;
        double retryAt = 0;
    };

    // A value that is not an object or an array.
    bool scalar(std::optional<std::int64_t> whole, std::optional<double> number) {
        if (depth_ == 1) finish(whole, 0);  // an entry of an earlier version: a bare count of rounds
        if (depth_ == 2 && entry_) {
            if (field_ == "rounds") entry_->rounds = whole;
            if (field_ == "retryAt" && number && std::isfinite(*number)) entry_->retryAt = *number;
        }
        return depth_ > 0;  // a record is an object
    }

    void finish(std::optional<std::int64_t> rounds, double retryAt) {
        entry_.reset();
        if (!rounds || *rounds <= 0) {
            record_.entries.erase(name_);
            record_.repaired = true;
            return;
        }
        if (keep_ && !keep_(name_)) {
            record_.entries.erase(name_);
            record_.repaired = true;
            ++record_.stale;
            return;
        }
        FailingBatch entry{static_cast<unsigned>(std::min<std::int64_t>(*rounds, kMostCountedRounds)), retryAt};
        if (entry.retryAt > latest_) {
            entry.retryAt = latest_;
            record_.repaired = true;
        }
        record_.entries[name_] = entry;
    }

    double latest_;
    const std::function<bool(const std::string&)>& keep_;
    std::size_t depth_ = 0;
    std::string name_, field_;
    std::optional<Entry> entry_;
    FailingRecord record_;
};

}  // namespace

FailingRecord readFailingRecord(const std::function<std::size_t(char*, std::size_t)>& read, double latestRetryAt,
                                const std::function<bool(const std::string&)>& keep) {
    Pieces pieces(read);
    EntryReader reader(latestRetryAt, keep);
    if (!nlohmann::json::sax_parse(Pieces::Iterator(&pieces), Pieces::Iterator(), &reader)) {
        return {.repaired = true, .unreadable = true};
    }
    return std::move(reader).result();
}

FailingRecord parseFailingRecord(std::string_view text, double latestRetryAt) {
    const std::function<std::size_t(char*, std::size_t)> read = [&text](char* buffer, std::size_t size) {
        const std::size_t n = std::min(size, text.size());
        std::copy_n(text.data(), n, buffer);
        text.remove_prefix(n);
        return n;
    };
    return readFailingRecord(read, latestRetryAt, nullptr);
}

std::string failingRecordText(const std::map<std::string, FailingBatch>& entries) {
    AnyValue::Dictionary saved;
    for (const auto& [name, entry] : entries) {
        saved[name] =
            AnyValue::Dictionary{{"rounds", static_cast<std::int64_t>(entry.rounds)}, {"retryAt", entry.retryAt}};
    }
    return Foundation::JSONSerialization::string(AnyValue(saved));
}

}  // namespace EventPipeline::detail
