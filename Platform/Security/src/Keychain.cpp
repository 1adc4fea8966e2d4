#include "Security/Keychain.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <random>
#include <set>
#include <string_view>

#include "Foundation/FileLock.h"
#include "Foundation/FileManager.h"

namespace Security {

namespace {

constexpr std::string_view kItemHeader = "vuriz-keychain-item 1\n";
// Temporary item files start with this; a writer holds a lock on its file until the file is gone.
constexpr std::string_view kTemporaryPrefix = ".tmp-";
// Names of this many bytes or more are stored by their hash: their hex form would pass the file
// system's 255-byte limit on one name.
constexpr std::size_t kLongName = 128;

struct ItemAddress {
    std::string keychains;  // the folder of every service
    std::string folder;     // the service's folder
    std::string file;       // the item's file name in it
};

// Folder and file names: "x" and the hex of the UTF-8 bytes, so any service or account is one safe
// component; a long one is "h" and the hex SHA-256 of its bytes instead (short names keep the hex
// form, so items stored earlier stay where they are).
std::string nameFor(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    if (text.size() >= kLongName) {
        gchar* digest =
            g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(text.data()), text.size());
        std::string name = std::string("h") + digest;
        g_free(digest);
        return name;
    }
    std::string name = "x";
    for (unsigned char c : text) {
        name.push_back(kDigits[c >> 4]);
        name.push_back(kDigits[c & 0xF]);
    }
    return name;
}

const std::string* stringValue(const SecDictionary& dictionary, const std::string& key) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? nullptr : std::get_if<std::string>(&it->second);
}

bool boolValue(const SecDictionary& dictionary, const std::string& key) {
    auto it = dictionary.find(key);
    const bool* value = it == dictionary.end() ? nullptr : std::get_if<bool>(&it->second);
    return value != nullptr && *value;
}

// Returns the item's address, or none when the query does not name one generic-password item.
std::optional<ItemAddress> addressOf(const SecDictionary& query) {
    const std::string* itemClass = stringValue(query, kSecClass);
    const std::string* service = stringValue(query, kSecAttrService);
    const std::string* account = stringValue(query, kSecAttrAccount);
    if (!itemClass || *itemClass != kSecClassGenericPassword || !service || !account) return std::nullopt;
    if (auto limit = query.find(kSecMatchLimit); limit != query.end()) {
        const std::string* value = std::get_if<std::string>(&limit->second);
        if (!value || *value != kSecMatchLimitOne) return std::nullopt;
    }
    const std::string keychains = Foundation::FileManager::defaultManager().systemRoot() + "/Keychains";
    const std::string folder = keychains + "/" + nameFor(*service);
    return ItemAddress{keychains, folder, nameFor(*account)};
}

// Returns whether the file `name` in `folder` is still the file open at `fd` (not removed or
// replaced meanwhile).
bool isStillNamed(int fd, int folder, const char* name) {
    struct stat opened{};
    struct stat named{};
    return ::fstat(fd, &opened) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
}

// Removes the temporary files that writers left behind in `folder` when they died: a live writer
// holds a lock on its file, so a file whose lock can be taken belongs to nobody. Each folder is swept
// once per process, when an operation first uses it.
void removeStaleTemporaries(const Foundation::DataFolder& folder) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        std::lock_guard lock(mutex);
        if (!swept.insert(folder.path()).second) return;
    }
    const int listingFd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listingFd < 0) return;
    DIR* directory = ::fdopendir(listingFd);
    if (directory == nullptr) {
        ::close(listingFd);
        return;
    }
    while (const dirent* entry = ::readdir(directory)) {
        if (!std::string_view(entry->d_name).starts_with(kTemporaryPrefix)) continue;
        const int fd = ::openat(folder.fd(), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (!Foundation::tryLockFile(fd) && isStillNamed(fd, folder.fd(), entry->d_name)) {
            ::unlinkat(folder.fd(), entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(directory);
}

// Opens `path`, a folder of the user's (judged from the system root down, as every folder of the
// user's data), made when missing when `create` says so, and private to the user (0700): one readable
// by others is tightened, since it names their services and accounts. No folder when it cannot be
// made, is missing (ENOENT) or is not the user's own.
Foundation::DataFolder openPrivateFolder(const std::string& path, bool create, std::error_code& error) {
    Foundation::DataFolder folder = Foundation::FileManager::defaultManager().openDataFolder(path, create, error);
    struct stat info{};
    if (folder &&
        (::fstat(folder.fd(), &info) != 0 || ((info.st_mode & 077) != 0 && ::fchmod(folder.fd(), 0700) != 0))) {
        error = {errno, std::generic_category()};
        return {};
    }
    return folder;
}

// Opens the service's folder of `address` for a write, making it and the folders above it when
// missing; sweeps what dead writers left there. None when that fails.
Foundation::DataFolder folderForWriting(const ItemAddress& address) {
    std::error_code error;
    if (!openPrivateFolder(address.keychains, true, error)) return {};
    Foundation::DataFolder folder = openPrivateFolder(address.folder, true, error);
    if (folder) removeStaleTemporaries(folder);
    return folder;
}

// Opens the service's folder of `address` for a read; sets `status` to errSecItemNotFound when it is
// missing, errSecIO when it cannot be used.
Foundation::DataFolder folderForReading(const ItemAddress& address, OSStatus& status) {
    std::error_code error;
    Foundation::DataFolder folder =
        Foundation::FileManager::defaultManager().openDataFolder(address.folder, false, error);
    if (!folder) status = error == std::errc::no_such_file_or_directory ? errSecItemNotFound : errSecIO;
    return folder;
}

struct StoredItem {
    std::string accessible;
    SecData data;
};

std::string encodeItem(const StoredItem& item) {
    std::string bytes(kItemHeader);
    bytes += "accessible: " + item.accessible + "\n\n";
    bytes.append(item.data.begin(), item.data.end());
    return bytes;
}

std::optional<StoredItem> decodeItem(const std::string& bytes) {
    if (bytes.rfind(kItemHeader, 0) != 0) return std::nullopt;
    const std::size_t headerEnd = bytes.find("\n\n", kItemHeader.size() - 1);
    if (headerEnd == std::string::npos) return std::nullopt;
    StoredItem item;
    const std::string_view headers(bytes.data() + kItemHeader.size(), headerEnd - kItemHeader.size() + 1);
    constexpr std::string_view kAccessible = "accessible: ";
    if (headers.rfind(kAccessible, 0) == 0) {
        item.accessible = std::string(headers.substr(kAccessible.size(), headers.find('\n') - kAccessible.size()));
    }
    item.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(headerEnd + 2), bytes.end());
    return item;
}

SecData dataValue(const SecDictionary& dictionary) {
    auto it = dictionary.find(kSecValueData);
    if (it == dictionary.end()) return {};
    if (const auto* data = std::get_if<SecData>(&it->second)) return *data;
    return {};
}

// A temporary item file, private to the user (0600) and locked by this writer while it lives. It is
// removed when the object goes (after it was linked or renamed into place, or on any failure), so a
// secret never stays readable under a temporary name longer than the write; one left by a writer
// that died is removed by the next process that uses the folder.
class TemporaryItem {
public:
    // A temporary item in `folder`, which must outlive it.
    explicit TemporaryItem(const Foundation::DataFolder& folder) : folder_(folder) {}
    TemporaryItem(const TemporaryItem&) = delete;
    TemporaryItem& operator=(const TemporaryItem&) = delete;
    ~TemporaryItem() {
        if (fd_ < 0) return;
        if (!renamed_) ::unlinkat(folder_.fd(), name_.c_str(), 0);
        ::close(fd_);  // the lock goes with the descriptor
    }

    // Writes `bytes` to a new temporary file in the folder; returns whether it was written and synced.
    bool write(const std::string& bytes) {
        static thread_local std::mt19937_64 generator{std::random_device{}()};
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::string name = std::string(kTemporaryPrefix) + std::to_string(generator());
            // Given to the folder's owner before it has its name (root writing a user's item).
            const int fd = folder_.createFile(name, O_WRONLY, 0600);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                return false;
            }
            // Held only by a sweeper that took the new file for a dead writer's: it removes the file
            // once it has checked it, so another name is taken without waiting for it.
            if (const std::error_code error = Foundation::tryLockFile(fd)) {
                if (error == std::errc::operation_would_block) {
                    ::close(fd);
                    continue;
                }
                ::unlinkat(folder_.fd(), name.c_str(), 0);
                ::close(fd);
                return false;
            }
            // A sweeper may have taken the new file before its lock: write only to a file still named.
            if (!isStillNamed(fd, folder_.fd(), name.c_str())) {
                ::close(fd);
                continue;
            }
            fd_ = fd;
            name_ = name;
            break;
        }
        if (fd_ < 0) return false;
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            written += static_cast<std::size_t>(n);
        }
        return ::fsync(fd_) == 0;
    }

    // The file's name in the folder.
    const std::string& name() const { return name_; }
    // Records that the file now lives under the item's name (nothing to remove).
    void markRenamed() { renamed_ = true; }

private:
    const Foundation::DataFolder& folder_;
    int fd_ = -1;
    std::string name_;
    bool renamed_ = false;
};

// Reads the item file `name` in `folder` into `bytes`. Tells a missing file (errSecItemNotFound) from
// one that cannot be read (errSecIO) by the open call itself: checking for the file afterwards would
// see an item that another writer added in between, and report a read error for it.
OSStatus readItemFile(const Foundation::DataFolder& folder, const std::string& name, std::string& bytes) {
    const int fd = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? errSecItemNotFound : errSecIO;
    bytes.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return errSecIO;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return errSecSuccess;
}

}  // namespace

OSStatus SecItemCopyMatching(const SecDictionary& query, std::optional<SecValue>* result) {
    if (result) result->reset();
    const auto address = addressOf(query);
    if (!address) return errSecParam;
    OSStatus status = errSecSuccess;
    const Foundation::DataFolder folder = folderForReading(*address, status);
    if (!folder) return status;
    std::string bytes;
    if (const OSStatus read = readItemFile(folder, address->file, bytes); read != errSecSuccess) return read;
    const auto item = decodeItem(bytes);
    if (!item) return errSecIO;
    if (result && boolValue(query, kSecReturnData)) *result = SecValue(item->data);
    return errSecSuccess;
}

OSStatus SecItemAdd(const SecDictionary& attributes, std::optional<SecValue>* result) {
    if (result != nullptr) return errSecParam;
    const auto address = addressOf(attributes);
    if (!address) return errSecParam;
    const Foundation::DataFolder folder = folderForWriting(*address);
    if (!folder) return errSecIO;
    StoredItem item;
    if (const std::string* accessible = stringValue(attributes, kSecAttrAccessible)) item.accessible = *accessible;
    item.data = dataValue(attributes);
    TemporaryItem temporary(folder);
    if (!temporary.write(encodeItem(item))) return errSecIO;
    // linkat() refuses an existing name, so of two racing adds exactly one wins. The temporary name
    // is removed when `temporary` goes.
    if (::linkat(folder.fd(), temporary.name().c_str(), folder.fd(), address->file.c_str(), 0) != 0) {
        return errno == EEXIST ? errSecDuplicateItem : errSecIO;
    }
    ::fsync(folder.fd());
    return errSecSuccess;
}

OSStatus SecItemUpdate(const SecDictionary& query, const SecDictionary& attributesToUpdate) {
    const auto address = addressOf(query);
    if (!address) return errSecParam;
    OSStatus status = errSecSuccess;
    if (!folderForReading(*address, status)) return status;
    const Foundation::DataFolder folder = folderForWriting(*address);
    if (!folder) return errSecIO;
    std::string bytes;
    if (const OSStatus read = readItemFile(folder, address->file, bytes); read != errSecSuccess) return read;
    auto item = decodeItem(bytes);
    if (!item) return errSecIO;
    if (attributesToUpdate.count(kSecValueData)) item->data = dataValue(attributesToUpdate);
    TemporaryItem temporary(folder);
    if (!temporary.write(encodeItem(*item))) return errSecIO;
    if (::renameat(folder.fd(), temporary.name().c_str(), folder.fd(), address->file.c_str()) != 0) return errSecIO;
    temporary.markRenamed();
    ::fsync(folder.fd());
    return errSecSuccess;
}

OSStatus SecItemDelete(const SecDictionary& query) {
    const auto address = addressOf(query);
    if (!address) return errSecParam;
    OSStatus status = errSecSuccess;
    const Foundation::DataFolder folder = folderForReading(*address, status);
    if (!folder) return status;
    if (::unlinkat(folder.fd(), address->file.c_str(), 0) != 0) return errno == ENOENT ? errSecItemNotFound : errSecIO;
    ::fsync(folder.fd());
    return errSecSuccess;
}

}  // namespace Security
