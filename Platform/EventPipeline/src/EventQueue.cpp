#include "EventQueue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace EventPipeline::detail {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kOpenSuffix = ".open";
constexpr std::string_view kBatchSuffix = ".batch";

std::string fileName(std::uint64_t sequence, std::string_view suffix) {
    char digits[21];
    std::snprintf(digits, sizeof digits, "%016llu", static_cast<unsigned long long>(sequence));
    return std::string(digits) + std::string(suffix);
}

std::optional<std::uint64_t> sequenceOf(const std::string& name, std::string_view suffix) {
    if (!name.ends_with(suffix) || name.size() == suffix.size()) return std::nullopt;
    std::uint64_t value = 0;
    const char* end = name.data() + name.size() - suffix.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::size_t countLines(const std::string& path) {
    auto lines = EventQueue::readLines(path);
    return lines ? lines->size() : 0;
}

}  // namespace

EventQueue::EventQueue(std::string directory, Limits limits, Log log, DeferSync deferSync)
    : directory_(std::move(directory)), limits_(limits), log_(std::move(log)), deferSync_(std::move(deferSync)) {
    std::error_code ec;
    fs::create_directories(directory_, ec);
    // Open batches of an earlier process are closed as they are: their last line may be torn, and
    // appending after it would glue a new event onto it.
    std::vector<std::pair<std::uint64_t, fs::path>> leftovers;
    for (const auto& entry : fs::directory_iterator(directory_, ec)) {
        const std::string name = entry.path().filename().string();
        if (auto sequence = sequenceOf(name, kOpenSuffix)) {
            leftovers.emplace_back(*sequence, entry.path());
        } else if (auto batch = sequenceOf(name, kBatchSuffix)) {
            closed_[*batch] = Closed{static_cast<std::uint64_t>(entry.file_size(ec)), 0};
        }
    }
    for (const auto& [sequence, path] : leftovers) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        fs::rename(path, fs::path(directory_) / fileName(sequence, kBatchSuffix), ec);
        if (!ec) closed_[sequence] = Closed{static_cast<std::uint64_t>(fs::file_size(fs::path(directory_) / fileName(sequence, kBatchSuffix), ec)), 0};
    }
    if (!leftovers.empty()) syncDirectory(directory_);
    for (auto& [sequence, closed] : closed_) {
        closed.events = countLines((fs::path(directory_) / fileName(sequence, kBatchSuffix)).string());
        closedBytes_ += closed.bytes;
    }
    if (!closed_.empty()) nextSequence_ = closed_.rbegin()->first + 1;
    enforceCapLocked();
}

EventQueue::~EventQueue() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

bool EventQueue::append(std::string_view line) {
    const std::uint64_t size = line.size() + 1;
    std::lock_guard lock(mutex_);
    if (size > limits_.batchBytes) return false;
    if (openFd_ >= 0 && (openEvents_ >= limits_.batchEvents || openBytes_ + size > limits_.batchBytes)) closeLocked();
    if (openFd_ < 0) {
        openSequence_ = nextSequence_++;
        const auto path = fs::path(directory_) / fileName(openSequence_, kOpenSuffix);
        openFd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (openFd_ < 0) {
            log_(true, "cannot open the queue file " + path.string());
            return false;
        }
        openEvents_ = 0;
        openBytes_ = 0;
    }
    std::string buffer;
    buffer.reserve(size);
    buffer.append(line);
    buffer.push_back('\n');
    if (!writeAll(openFd_, buffer)) {
        log_(true, "cannot write to the event queue; the event is lost");
        return false;
    }
    ++openEvents_;
    openBytes_ += size;
    if (openEvents_ >= limits_.batchEvents) closeLocked();
    return true;
}

void EventQueue::closeOpenBatch() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

void EventQueue::closeLocked() {
    if (openFd_ < 0) return;
    ::close(openFd_);
    openFd_ = -1;
    const auto from = fs::path(directory_) / fileName(openSequence_, kOpenSuffix);
    const auto to = fs::path(directory_) / fileName(openSequence_, kBatchSuffix);
    std::error_code ec;
    if (openEvents_ == 0) {
        fs::remove(from, ec);
        return;
    }
    fs::rename(from, to, ec);
    if (ec) {
        log_(true, "cannot close the queue file " + from.string() + ": " + ec.message());
        return;
    }
    auto sync = [file = to.string(), directory = directory_] {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {  // gone when it was already sent
            ::fsync(fd);
            ::close(fd);
        }
        syncDirectory(directory);
    };
    if (deferSync_) {
        deferSync_(std::move(sync));
    } else {
        sync();
    }
    closed_[openSequence_] = Closed{openBytes_, openEvents_};
    closedBytes_ += openBytes_;
    openEvents_ = 0;
    openBytes_ = 0;
    enforceCapLocked();
}

void EventQueue::enforceCapLocked() {
    while (closedBytes_ > limits_.queueBytes && !closed_.empty()) {
        auto oldest = closed_.begin();
        std::error_code ec;
        fs::remove(fs::path(directory_) / fileName(oldest->first, kBatchSuffix), ec);
        closedBytes_ -= oldest->second.bytes;
        log_(true, "the event queue is over its limit of " + std::to_string(limits_.queueBytes) +
                       " bytes: dropped its oldest batch of " + std::to_string(oldest->second.events) + " events");
        closed_.erase(oldest);
    }
}

void EventQueue::syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::vector<EventQueue::Batch> EventQueue::closedBatches() const {
    std::lock_guard lock(mutex_);
    std::vector<Batch> result;
    result.reserve(closed_.size());
    for (const auto& [sequence, closed] : closed_) {
        result.push_back(Batch{sequence, (fs::path(directory_) / fileName(sequence, kBatchSuffix)).string()});
    }
    return result;
}

void EventQueue::remove(const Batch& batch) {
    std::lock_guard lock(mutex_);
    auto found = closed_.find(batch.sequence);
    if (found == closed_.end()) return;
    std::error_code ec;
    fs::remove(batch.path, ec);
    closedBytes_ -= found->second.bytes;
    closed_.erase(found);
}

std::size_t EventQueue::eventCount() const {
    std::lock_guard lock(mutex_);
    std::size_t count = openEvents_;
    for (const auto& [sequence, closed] : closed_) count += closed.events;
    return count;
}

std::optional<std::vector<std::string>> EventQueue::readLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string contents = buffer.str();
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = contents.find('\n'); end != std::string::npos; end = contents.find('\n', start)) {
        std::string_view line(contents.data() + start, end - start);
        if (!line.empty() && nlohmann::json::accept(line)) lines.emplace_back(line);
        start = end + 1;
    }
    // What follows the last newline is a line cut short: skipped.
    return lines;
}

}  // namespace EventPipeline::detail
