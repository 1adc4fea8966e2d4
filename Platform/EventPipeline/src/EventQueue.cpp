#include "EventQueue.h"

#include "Foundation/FileLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <set>

namespace EventPipeline::detail {

namespace fs = std::filesystem;

namespace {

constexpr int kNameAttempts = 16;

std::string describe(int error) { return std::strerror(error); }

// Returns the name of the file at `path` in its folder.
std::string fileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

// Returns whether `fd` is still the file `name` in the folder open at `folder` (not renamed or
// removed by another process).
bool isStillAt(int fd, int folder, const std::string& name) {
    struct stat open{};
    struct stat named{};
    if (::fstat(fd, &open) != 0 || ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Locks `fd` for this process without waiting; returns whether it got the lock (errno says why not).
bool tryLock(int fd) {
    const std::error_code error = Foundation::tryLockFile(fd);
    errno = error.value();
    return !error;
}

// Renames the file `from` in the folder open at `folder` to `to` unless `to` exists; returns 0 or
// the errno value.
int renameWithoutReplacing(int folder, const std::string& from, const std::string& to) {
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a hard link fails when the name is taken.
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
    ::unlinkat(folder, from.c_str(), 0);
    return 0;
}

// Reads the file into `buffer` after `offset` bytes, in one buffer of its size (grown should the
// file grow meanwhile, up to `limit` + 1 bytes); returns how many bytes the file held, none when it
// cannot be read. A file sized over `limit` is refused before anything is read, and one that grows
// past it while read is refused too (the count is then `limit` + 1).
template <typename Buffer>
std::optional<std::uint64_t> readBoundedInto(int fd, Buffer& buffer, std::size_t offset, std::uint64_t limit) {
    struct stat info{};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    if (size > limit) return size;
    const auto most = static_cast<std::size_t>(limit) + 1;
    buffer.resize(offset + static_cast<std::size_t>(size) + 1);
    std::size_t length = 0;
    for (;;) {
        if (offset + length == buffer.size()) buffer.resize(offset + std::min(most, 2 * length + 1));
        const ssize_t n =
            ::pread(fd, buffer.data() + offset + length, buffer.size() - offset - length, static_cast<off_t>(length));
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        length += static_cast<std::size_t>(n);
        if (length == most) break;
    }
    buffer.resize(offset + length);
    return length;
}

// Room a claimed batch's buffer keeps before the file's text, for what goes before its records.
constexpr std::size_t kHeadroom = 32;

// A batch file is made writable by its owner (0600); once its data is on disk it is made read-only
// (0400), so that the queues after this one know it needs no sync. A mark lost with the power only
// brings a second sync; it never comes before the data it marks. Files of earlier versions, and the
// open batches of processes that are gone, are writable: synced once.
constexpr mode_t kSyncedMode = S_IRUSR;
bool isMarkedSynced(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }
void markSynced(int fd) {
    while (::fchmod(fd, kSyncedMode) != 0 && errno == EINTR) {}
}

// Marks the batch file open at `fd`, found in `folder`, as synced where it is the queue's own: a file
// of the data root's owner (or of the running user) whose one name is in the queue's folder. Any
// other (a hard link the folder's owner made to a file of theirs elsewhere, or of another user's)
// keeps its mode, and is synced again by the next queue: its mode is not the queue's to change.
void markFoundSynced(int fd, const Foundation::DataFolder& folder) {
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) return;
    const auto& owner = folder.newItemsOwner();
    if (info.st_uid != ::geteuid() && (!owner || info.st_uid != owner->user)) return;
    markSynced(fd);
}

}  // namespace

// Claim -----------------------------------------------------------------------------------------

EventQueue::Claim::Claim(Claim&& other) noexcept
    : batch_(std::move(other.batch_)),
      fd_(std::exchange(other.fd_, -1)),
      text_(std::move(other.text_)),
      records_(std::move(other.records_)),
      skipped_(other.skipped_),
      interrupted_(other.interrupted_) {}

EventQueue::Claim& EventQueue::Claim::operator=(Claim&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        batch_ = std::move(other.batch_);
        fd_ = std::exchange(other.fd_, -1);
        text_ = std::move(other.text_);
        records_ = std::move(other.records_);
        skipped_ = other.skipped_;
        interrupted_ = other.interrupted_;
    }
    return *this;
}

EventQueue::Claim::~Claim() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
}

std::vector<std::uint8_t> EventQueue::Claim::takeJoinedRecords(std::string_view before, char separator,
                                                               std::string_view after) {
    std::vector<std::uint8_t> joined;
    std::size_t at = 0;
    const auto put = [&](std::string_view bytes) {
        std::memmove(joined.data() + at, bytes.data(), bytes.size());
        at += bytes.size();
    };
    if (before.size() <= kHeadroom) {
        // In place: each record moves towards the front, never past where the next one starts, as
        // every record is followed by at least its newline and the room before the text holds `before`.
        joined = std::move(text_);
    } else {
        std::size_t size = before.size() + records_.size();
        for (const auto record : records_) size += record.size();
        joined.resize(size);
    }
    put(before);
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (i > 0) joined[at++] = static_cast<std::uint8_t>(separator);
        put(records_[i]);
    }
    records_.clear();
    text_.clear();
    joined.resize(at);
    joined.insert(joined.end(), after.begin(), after.end());
    return joined;
}

// Start -----------------------------------------------------------------------------------------

EventQueue::EventQueue(std::string directory, Limits limits, Log log, RequestSync requestSync,
                       std::shared_ptr<QueueFileSystem> files)
    : directory_(std::move(directory)),
      limits_(limits),
      log_(std::move(log)),
      requestSync_(std::move(requestSync)),
      files_(files ? std::move(files) : posixQueueFileSystem()),
      random_(std::random_device{}()) {
    folder_ = files_->openDirectory(directory_, folderError_);
    if (!folder_) {
        log_(true, "cannot create the queue folder " + directory_ + ": " + folderError_.message());
        return;
    }
    scan();
}

EventQueue::~EventQueue() { end(); }

void EventQueue::end() {
    std::lock_guard lock(mutex_);
    closeLocked();
    logDropsLocked();
}

// One line for the whole run: a full queue drops a batch for nearly every one it closes.
void EventQueue::logDropsLocked() {
    if (dropped_.batches == 0) return;
    log_(true, "the event queue went over its limit of " + std::to_string(limits_.queueBytes) + " bytes: dropped its " +
                   std::to_string(dropped_.batches) + " oldest batches (" + std::to_string(dropped_.bytes) + " bytes)");
    dropped_ = {};
}

std::string EventQueue::pathOf(const BatchName& name) const { return directory_ + "/" + batchFileName(name); }

std::string EventQueue::newTag() {
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(random_()));
    return tag;
}

std::vector<std::string> EventQueue::namesInFolder() const {
    std::vector<std::string> names;
    if (!folder_) return names;
    const int listingFd = ::openat(folder_.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listingFd < 0) return names;
    DIR* listing = ::fdopendir(listingFd);
    if (listing == nullptr) {
        ::close(listingFd);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(listing);
    return names;
}

bool EventQueue::holdsFile(const std::string& name) const {
    struct stat info{};
    return folder_ && ::fstatat(folder_.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

void EventQueue::scan() {
    std::size_t foreign = 0;
    std::uint64_t highest = 0;
    bool any = false;
    std::vector<std::pair<BatchName, std::string>> orphans;
    std::vector<std::pair<Batch, std::uint64_t>> found;    // closed batches and their sizes
    std::set<std::string> unsynced;                        // those never synced, as their mode tells
    std::vector<std::pair<BatchName, std::string>> marks;  // of batches being sent, and their names
    for (const auto& fileName : namesInFolder()) {
        if (auto marked = parseSendingMark(fileName)) {
            marks.emplace_back(std::move(*marked), fileName);
            continue;
        }
        const auto name = parseBatchName(fileName);
        struct stat info{};
        if (!name || ::fstatat(folder_.fd(), fileName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode)) {
            ++foreign;
            continue;
        }
        highest = std::max(highest, name->sequence);
        any = true;
        const std::string path = directory_ + "/" + fileName;
        if (name->state == BatchState::open) {
            orphans.emplace_back(*name, path);
            continue;
        }
        const auto bytes = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
        if (bytes > largestBatchFile()) {
            setAside(path, bytes);
            continue;
        }
        found.emplace_back(Batch{*name, path, Writer::other}, bytes);
        if (!isMarkedSynced(info.st_mode)) unsynced.insert(path);
    }
    if (foreign > 0) {
        log_(false, "the queue folder holds " + std::to_string(foreign) +
                        " entries that are not its batches; they are left alone");
    }
    for (const auto& [name, path] : orphans) {
        if (auto adopted = adoptOrphan(name, path)) {
            unsynced.insert(adopted->first.path);
            found.push_back(std::move(*adopted));
        }
    }
    if (any) { nextSequence_ = highest == std::numeric_limits<std::uint64_t>::max() ? highest : highest + 1; }
    // The mark of a batch that is gone (delivered by a process that ended before it removed the mark).
    for (const auto& [marked, markName] : marks) {
        if (!holdsFile(batchFileName(marked))) ::unlinkat(folder_.fd(), markName.c_str(), 0);
    }
    std::lock_guard lock(mutex_);
    // The cap applies to the sizes before anything is read: only the batches it keeps are read (to
    // count their events), so starting never reads more than the cap allows, however full the folder.
    for (auto& [batch, bytes] : found) addClosedLocked(std::move(batch), bytes, 0);
    enforceCapLocked();
    for (auto at = closed_.begin(); at != closed_.end();) {
        Closed& closed = at->second;
        const int fd = ::openat(folder_.fd(), fileNameOf(closed.batch.path).c_str(),
                                O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        std::string text;
        const auto bytes = fd >= 0 ? readBoundedInto(fd, text, 0, largestBatchFile()) : std::nullopt;
        if (fd >= 0) ::close(fd);
        if (bytes && *bytes > largestBatchFile()) setAside(closed.batch.path, *bytes);
        if (!bytes || *bytes > largestBatchFile()) {
            closedBytes_ -= closed.bytes;
            at = closed_.erase(at);
            continue;
        }
        forEachRecord(text, closed.batch.name.format, Writer::other, [&](std::string_view) { ++closed.events; });
        closedBytes_ = closedBytes_ - closed.bytes + *bytes;
        closed.bytes = *bytes;
        ++at;
    }
    // An earlier process may have ended before its batches reached the disk (its end does not wait for
    // that), and the open batches of processes that are gone never did: those are synced here, by the
    // wake-up when there is one, so starting never waits for the disk. A batch synced once (its mode
    // says so) is not synced again: a backlog costs no flush per file at every start.
    for (const auto& [key, closed] : closed_) {
        if (unsynced.contains(closed.batch.path)) pendingSyncs_.push_back(closed.batch.path);
    }
    if (pendingSyncs_.empty()) return;
    if (!requestSync_ || !requestSync_()) {
        std::vector<std::string> paths;
        paths.swap(pendingSyncs_);
        syncFiles(paths);
    }
}

// Closes the open batch of a process that is gone, unread; one that a running process holds is left
// alone. Returns the closed batch and its size.
std::optional<std::pair<EventQueue::Batch, std::uint64_t>> EventQueue::adoptOrphan(const BatchName& name,
                                                                                   const std::string& path) {
    const std::string fileName = fileNameOf(path);
    const int fd = ::openat(folder_.fd(), fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat info{};
    if (!tryLock(fd) || !isStillAt(fd, folder_.fd(), fileName) || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    const auto bytes = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    if (bytes == 0 || bytes > largestBatchFile()) {
        if (bytes == 0) {
            ::unlinkat(folder_.fd(), fileName.c_str(), 0);
        } else {
            setAside(path, bytes);
        }
        ::close(fd);
        return std::nullopt;
    }
    BatchName closedName = name;
    closedName.state = BatchState::closed;
    const std::string closedPath = pathOf(closedName);
    const int error = renameWithoutReplacing(folder_.fd(), fileName, batchFileName(closedName));
    ::close(fd);
    if (error != 0) {
        log_(true, "cannot close the queue file " + path + " left by an earlier process: " + describe(error));
        return std::nullopt;
    }
    return std::pair{Batch{closedName, closedPath, Writer::other}, bytes};
}

std::uint64_t EventQueue::largestBatchFile() const {
    return limits_.batchBytes + std::uint64_t{recordPrefixSize} * limits_.batchEvents;
}

void EventQueue::setAside(const std::string& path, std::uint64_t bytes) {
    const std::string aside = path + ".oversized";
    const int error = renameWithoutReplacing(folder_.fd(), fileNameOf(path), fileNameOf(aside));
    if (error == ENOENT) return;  // another process took it
    const std::string what = "the queue file " + fs::path(path).filename().string() + " holds " +
                             std::to_string(bytes) + " bytes, more than a batch can (" +
                             std::to_string(largestBatchFile()) + "); ";
    log_(true, what + (error == 0 ? "it is set aside, unread, as " + fs::path(aside).filename().string()
                                  : "it is left unread where it is: " + describe(error)));
}

void EventQueue::addClosedLocked(Batch batch, std::uint64_t bytes, std::size_t events) {
    Key key{batch.name.sequence, batch.name.tag};
    closedBytes_ += bytes;
    closed_[std::move(key)] = Closed{std::move(batch), bytes, events};
}

// Appending -------------------------------------------------------------------------------------

std::uint64_t EventQueue::takeSequenceLocked() {
    const std::uint64_t sequence = nextSequence_;
    if (sequence == std::numeric_limits<std::uint64_t>::max()) {
        if (!sequenceExhausted_) {
            log_(true,
                 "the queue's batch numbers are used up; new batches keep the last one, told apart by their tags");
            sequenceExhausted_ = true;
        }
    } else {
        ++nextSequence_;
    }
    return sequence;
}

EventQueue::AppendResult EventQueue::openLocked() {
    const std::uint64_t sequence = takeSequenceLocked();
    int lastError = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        BatchName name{sequence, newTag(), RecordFormat::checksummed, BatchState::open};
        const std::string fileName = batchFileName(name);
        const int fd = folder_ ? files_->createExclusive(folder_, fileName) : -EBADF;
        if (fd == -EEXIST) continue;
        if (fd < 0) {
            lastError = -fd;
            break;
        }
        // Another process starting up may have taken the empty file for one left behind.
        if (!tryLock(fd) || !isStillAt(fd, folder_.fd(), fileName)) {
            ::close(fd);
            continue;
        }
        openFd_ = fd;
        openName_ = std::move(name);
        openEvents_ = 0;
        openBytes_ = 0;
        openSize_ = 0;
        return {};
    }
    return {AppendResult::Status::failed, "cannot create a queue file in " + directory_ + ": " +
                                              (folder_ ? describe(lastError) : folderError_.message())};
}

EventQueue::AppendResult EventQueue::append(std::string_view json) {
    if (json.size() + 1 > limits_.batchBytes) return {AppendResult::Status::tooLarge, {}};
    return appendRecord(encodeRecord(json));
}

EventQueue::AppendResult EventQueue::appendRecord(std::string_view line) {
    const std::uint64_t size = line.size() - recordPrefixSize;  // the JSON text and its separator
    if (size > limits_.batchBytes) return {AppendResult::Status::tooLarge, {}};
    std::lock_guard lock(mutex_);
    if (openFd_ >= 0 && (openEvents_ >= limits_.batchEvents || openSize_ + size > limits_.batchBytes)) closeLocked();
    if (openFd_ < 0) {
        if (auto opened = openLocked(); opened.status != AppendResult::Status::queued) return opened;
    }
    std::string_view rest = line;
    while (!rest.empty()) {
        const long n = files_->write(openFd_, rest);
        if (n > 0) {
            rest.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        const int error = n < 0 ? static_cast<int>(-n) : EIO;
        // Never leave a torn record for the next one to be glued onto: cut the file back to its last
        // whole record, or, when even that fails, close the batch so that the next record starts a new
        // file (the torn line is then its last, and skipped when read).
        if (rest.size() != line.size() && files_->truncate(openFd_, openBytes_) != 0) closeLocked();
        return {AppendResult::Status::failed,
                "cannot write to the queue file " + batchFileName(openName_) + ": " + describe(error)};
    }
    ++openEvents_;
    openBytes_ += line.size();
    openSize_ += size;
    if (openEvents_ >= limits_.batchEvents) closeLocked();
    return {};
}

void EventQueue::closeOpenBatch() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

void EventQueue::closeLocked() {
    if (openFd_ < 0) return;
    const std::string from = pathOf(openName_);
    if (openEvents_ == 0) {
        ::unlinkat(folder_.fd(), batchFileName(openName_).c_str(), 0);
        ::close(openFd_);
        openFd_ = -1;
        return;
    }
    BatchName name = openName_;
    name.state = BatchState::closed;
    int error = renameWithoutReplacing(folder_.fd(), batchFileName(openName_), batchFileName(name));
    for (int attempt = 0; error == EEXIST && attempt < kNameAttempts; ++attempt) {
        name.tag = newTag();
        error = renameWithoutReplacing(folder_.fd(), batchFileName(openName_), batchFileName(name));
    }
    const std::string to = pathOf(name);
    // The lock is held until the file has its closed name: no process starting meanwhile takes it.
    ::close(openFd_);
    openFd_ = -1;
    const std::uint64_t bytes = openBytes_;
    const unsigned events = openEvents_;
    openEvents_ = 0;
    openBytes_ = 0;
    openSize_ = 0;
    if (error != 0) {
        log_(true, "cannot close the queue file " + from + ": " + describe(error));
        return;
    }
    addClosedLocked(Batch{name, to, Writer::trusted}, bytes, events);
    // Batches waiting for their sync have a wake-up asked for already, which takes this one too.
    const bool asked = !pendingSyncs_.empty();
    pendingSyncs_.push_back(to);
    if (!requestSync_ || (!asked && !requestSync_())) {
        std::vector<std::string> paths;
        paths.swap(pendingSyncs_);
        syncFiles(paths);
    }
    enforceCapLocked();
}

void EventQueue::enforceCapLocked() {
    while (closedBytes_ > limits_.queueBytes && !closed_.empty()) {
        auto oldest = closed_.begin();
        ::unlinkat(folder_.fd(), fileNameOf(oldest->second.batch.path).c_str(), 0);
        removeSendingMark(oldest->second.batch.name);
        dropPendingSyncLocked(oldest->second.batch.path);
        closedBytes_ -= oldest->second.bytes;
        ++dropped_.batches;
        dropped_.bytes += oldest->second.bytes;
        closed_.erase(oldest);
    }
}

// Sending ---------------------------------------------------------------------------------------

std::vector<EventQueue::Batch> EventQueue::closedBatches() const {
    std::lock_guard lock(mutex_);
    std::vector<Batch> result;
    result.reserve(closed_.size());
    for (const auto& [key, closed] : closed_) result.push_back(closed.batch);
    return result;
}

std::optional<EventQueue::Claim> EventQueue::claim(const Batch& batch) {
    const auto forget = [&] {
        std::lock_guard lock(mutex_);
        const auto found = closed_.find(Key{batch.name.sequence, batch.name.tag});
        if (found == closed_.end() || found->second.batch.path != batch.path) return;
        closedBytes_ -= found->second.bytes;
        closed_.erase(found);
    };
    Claim claim;
    claim.batch_ = batch;
    const std::string fileName = fileNameOf(batch.path);
    claim.fd_ = folder_ ? ::openat(folder_.fd(), fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW) : -1;
    if (claim.fd_ < 0) {
        if (errno == ENOENT) forget();  // sent by another process
        return std::nullopt;
    }
    if (!tryLock(claim.fd_)) return std::nullopt;  // another process is sending it
    if (!isStillAt(claim.fd_, folder_.fd(), fileName)) {
        forget();
        return std::nullopt;
    }
    claim.interrupted_ = holdsFile(sendingMarkName(batch.name));
    const auto bytes = readBoundedInto(claim.fd_, claim.text_, kHeadroom, largestBatchFile());
    if (!bytes) return std::nullopt;
    if (*bytes > largestBatchFile()) {
        claim.text_ = {};
        setAside(batch.path, *bytes);
        forget();
        return std::nullopt;
    }
    const std::string_view text(reinterpret_cast<const char*>(claim.text_.data()) + kHeadroom,
                                claim.text_.size() - kHeadroom);
    claim.skipped_ = forEachRecord(text, batch.name.format, batch.writer,
                                   [&](std::string_view json) { claim.records_.push_back(json); });
    if (claim.skipped_ > 0) {
        log_(true, "skipped " + std::to_string(claim.skipped_) + " damaged records of the queue file " +
                       batchFileName(batch.name) + "; its " + std::to_string(claim.records_.size()) +
                       " others are sent");
    }
    return claim;
}

void EventQueue::beginSending(const Claim& claim) {
    if (!folder_) return;
    const int fd = files_->createExclusive(folder_, sendingMarkName(claim.batch_.name));
    if (fd >= 0) ::close(fd);  // (one already there, left by an earlier send, stays)
}

void EventQueue::endSending(const Claim& claim) { removeSendingMark(claim.batch_.name); }

void EventQueue::removeSendingMark(const BatchName& name) {
    if (folder_) ::unlinkat(folder_.fd(), sendingMarkName(name).c_str(), 0);
}

void EventQueue::remove(Claim claim) {
    // The batch first: a process ending between the two leaves a mark of a batch that is gone, which
    // the next queue removes, never a batch that seems cut off in its send.
    ::unlinkat(folder_.fd(), fileNameOf(claim.batch_.path).c_str(), 0);
    removeSendingMark(claim.batch_.name);
    std::lock_guard lock(mutex_);
    dropPendingSyncLocked(claim.batch_.path);
    const auto found = closed_.find(Key{claim.batch_.name.sequence, claim.batch_.name.tag});
    if (found == closed_.end() || found->second.batch.path != claim.batch_.path) return;
    closedBytes_ -= found->second.bytes;
    closed_.erase(found);
}

bool EventQueue::split(Claim claim) {
    // The claim's records went into the request: read them again from its file, still locked.
    std::string text;
    const auto bytes = readBoundedInto(claim.fd_, text, 0, largestBatchFile());
    if (!bytes || *bytes > largestBatchFile()) return false;
    std::vector<std::string_view> records;
    forEachRecord(text, claim.batch_.name.format, claim.batch_.writer,
                  [&](std::string_view json) { records.push_back(json); });
    if (records.size() < 2) return false;
    const auto middle = records.begin() + static_cast<std::ptrdiff_t>(records.size() / 2);
    const std::vector<std::vector<std::string_view>> halves{{records.begin(), middle}, {middle, records.end()}};
    // Both halves keep the batch's sequence number; the first takes the smaller tag, so it goes first
    // of the two.
    std::string tags[2];
    {
        std::lock_guard lock(mutex_);
        tags[0] = newTag();
        tags[1] = newTag();
    }
    if (tags[1] < tags[0]) std::swap(tags[0], tags[1]);
    std::vector<std::pair<Batch, std::uint64_t>> written;
    for (int i = 0; i < 2; ++i) {
        const BatchName name{claim.batch_.name.sequence, tags[i], RecordFormat::checksummed, BatchState::closed};
        const auto size = writeClosedBatch(name, halves[i]);
        if (!size) {
            for (const auto& [batch, ignored] : written) ::unlinkat(folder_.fd(), batchFileName(batch.name).c_str(), 0);
            return false;
        }
        written.emplace_back(Batch{name, pathOf(name), Writer::trusted}, *size);
    }
    files_->syncDirectory(folder_.fd());
    ::unlinkat(folder_.fd(), fileNameOf(claim.batch_.path).c_str(), 0);
    removeSendingMark(claim.batch_.name);
    std::lock_guard lock(mutex_);
    dropPendingSyncLocked(claim.batch_.path);
    const auto found = closed_.find(Key{claim.batch_.name.sequence, claim.batch_.name.tag});
    if (found != closed_.end() && found->second.batch.path == claim.batch_.path) {
        closedBytes_ -= found->second.bytes;
        closed_.erase(found);
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        addClosedLocked(std::move(written[i].first), written[i].second, halves[i].size());
    }
    return true;
}

std::optional<std::uint64_t> EventQueue::writeClosedBatch(const BatchName& name,
                                                          const std::vector<std::string_view>& records) {
    BatchName openName = name;
    openName.state = BatchState::open;
    const std::string from = batchFileName(openName);
    const std::string to = batchFileName(name);
    std::string text;
    for (const auto record : records) detail::appendRecord(text, record);
    const auto fail = [&](int fd, const std::string& what, int error) -> std::optional<std::uint64_t> {
        if (fd >= 0) {
            ::unlinkat(folder_.fd(), from.c_str(), 0);
            ::close(fd);
        }
        log_(true, "cannot " + what + " the queue file " + batchFileName(openName) + ": " + describe(error));
        return std::nullopt;
    };
    const int fd = folder_ ? files_->createExclusive(folder_, from) : -EBADF;
    if (fd < 0) return fail(-1, "create", -fd);
    // Locked at once, as a new open batch is: a process starting meanwhile leaves it alone.
    if (!tryLock(fd)) return fail(fd, "lock", errno);
    std::string_view rest = text;
    while (!rest.empty()) {
        const long n = files_->write(fd, rest);
        if (n <= 0) return fail(fd, "write", n < 0 ? static_cast<int>(-n) : EIO);
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (const int error = files_->syncData(fd)) return fail(fd, "sync", error);
    markSynced(fd);
    if (const int error = renameWithoutReplacing(folder_.fd(), from, to)) return fail(fd, "close", error);
    ::close(fd);
    return text.size();
}

void EventQueue::syncPending() {
    std::lock_guard run(syncRun_);
    std::vector<std::string> paths;
    {
        std::lock_guard lock(mutex_);
        paths.swap(pendingSyncs_);
    }
    syncFiles(paths);
}

// Each file on its own: a disk flush a batch, which a sync of the whole file system would save only
// by writing out, and waiting for, whatever else every other program has left unwritten on it.
void EventQueue::syncFiles(const std::vector<std::string>& paths) {
    bool any = false;
    for (const auto& path : paths) {
        const int fd = ::openat(folder_.fd(), fileNameOf(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;  // sent, or dropped by another process
        if (const int error = files_->syncData(fd)) {
            log_(true, "cannot sync the queue file " + fs::path(path).filename().string() + ": " + describe(error));
        } else {
            markFoundSynced(fd, folder_);
        }
        ::close(fd);
        any = true;
    }
    // The batches' closed names, and the files themselves as entries of the folder.
    if (any) files_->syncDirectory(folder_.fd());
}

void EventQueue::dropPendingSyncLocked(const std::string& path) { std::erase(pendingSyncs_, path); }

std::uint64_t EventQueue::mostBatches() const {
    constexpr std::uint64_t smallestBatchFile = recordPrefixSize + std::string_view("{}\n").size();
    return limits_.queueBytes / smallestBatchFile + 1;
}

std::size_t EventQueue::eventCount() const {
    std::lock_guard lock(mutex_);
    std::size_t count = openEvents_;
    for (const auto& [key, closed] : closed_) count += closed.events;
    return count;
}

}  // namespace EventPipeline::detail
