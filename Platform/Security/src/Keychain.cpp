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
    std::string folder;  // the service's folder
    std::string file;    // the item's file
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
    const std::string root = Foundation::FileManager::defaultManager().systemRoot() + "/Keychains";
    const std::string folder = root + "/" + nameFor(*service);
    return ItemAddress{folder, folder + "/" + nameFor(*account)};
}

// Creates `path` as a folder private to the user (0700), tightening an existing one.
bool makePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
    return true;
}

// Removes the temporary files that writers left behind when they died: a live writer holds a lock
// on its file, so a file whose lock can be taken belongs to nobody. Each folder is swept once per
// process, when an operation first uses it.
void removeStaleTemporaries(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        std::lock_guard lock(mutex);
        if (!swept.insert(folder).second) return;
    }
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) return;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(kTemporaryPrefix)) continue;
        const std::string path = folder + "/" + std::string(name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened{};
        struct stat named{};
        if (!Foundation::tryLockFile(fd) && ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            opened.st_ino == named.st_ino && opened.st_dev == named.st_dev) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
    ::closedir(directory);
}

bool ensureFolders(const ItemAddress& address) {
    const std::string root = Foundation::FileManager::defaultManager().systemRoot();
    if (Foundation::FileManager::defaultManager().createDirectory(root)) return false;
    if (!makePrivateFolder(root + "/Keychains") || !makePrivateFolder(address.folder)) return false;
    removeStaleTemporaries(address.folder);
    return true;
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
    TemporaryItem() = default;
    TemporaryItem(const TemporaryItem&) = delete;
    TemporaryItem& operator=(const TemporaryItem&) = delete;
    ~TemporaryItem() {
        if (fd_ < 0) return;
        if (!renamed_) ::unlink(path_.c_str());
        ::close(fd_);  // the lock goes with the descriptor
    }

    // Writes `bytes` to a new temporary file in `folder`; returns whether it was written and synced.
    bool write(const std::string& folder, const std::string& bytes) {
        static thread_local std::mt19937_64 generator{std::random_device{}()};
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::string path = folder + "/" + std::string(kTemporaryPrefix) + std::to_string(generator());
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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
                ::unlink(path.c_str());
                ::close(fd);
                return false;
            }
            // A sweeper may have taken the new file before its lock: write only to a file still named.
            struct stat opened{};
            struct stat named{};
            if (::fstat(fd, &opened) != 0 || ::lstat(path.c_str(), &named) != 0 || opened.st_ino != named.st_ino ||
                opened.st_dev != named.st_dev) {
                ::close(fd);
                continue;
            }
            fd_ = fd;
            path_ = path;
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

    const std::string& path() const { return path_; }
    // Records that the file now lives under the item's name (nothing to remove).
    void markRenamed() { renamed_ = true; }

private:
    int fd_ = -1;
    std::string path_;
    bool renamed_ = false;
};

// Reads the item file at `path` into `bytes`. Tells a missing file (errSecItemNotFound) from one
// that cannot be read (errSecIO) by the open call itself: checking for the file afterwards would
// see an item that another writer added in between, and report a read error for it.
OSStatus readItemFile(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

OSStatus SecItemCopyMatching(const SecDictionary& query, std::optional<SecValue>* result) {
    if (result) result->reset();
    const auto address = addressOf(query);
    if (!address) return errSecParam;
    std::string bytes;
    if (const OSStatus read = readItemFile(address->file, bytes); read != errSecSuccess) return read;
    const auto item = decodeItem(bytes);
    if (!item) return errSecIO;
    if (result && boolValue(query, kSecReturnData)) *result = SecValue(item->data);
    return errSecSuccess;
}

OSStatus SecItemAdd(const SecDictionary& attributes, std::optional<SecValue>* result) {
    if (result != nullptr) return errSecParam;
    const auto address = addressOf(attributes);
    if (!address) return errSecParam;
    if (!ensureFolders(*address)) return errSecIO;
    StoredItem item;
    if (const std::string* accessible = stringValue(attributes, kSecAttrAccessible)) item.accessible = *accessible;
    item.data = dataValue(attributes);
    TemporaryItem temporary;
    if (!temporary.write(address->folder, encodeItem(item))) return errSecIO;
    // link() refuses an existing name, so of two racing adds exactly one wins. The temporary name
    // is removed when `temporary` goes.
    if (::link(temporary.path().c_str(), address->file.c_str()) != 0) {
        return errno == EEXIST ? errSecDuplicateItem : errSecIO;
    }
    syncFolder(address->folder);
    return errSecSuccess;
}

OSStatus SecItemUpdate(const SecDictionary& query, const SecDictionary& attributesToUpdate) {
    const auto address = addressOf(query);
    if (!address) return errSecParam;
    std::string bytes;
    if (const OSStatus read = readItemFile(address->file, bytes); read != errSecSuccess) return read;
    auto item = decodeItem(bytes);
    if (!item) return errSecIO;
    if (!ensureFolders(*address)) return errSecIO;
    if (attributesToUpdate.count(kSecValueData)) item->data = dataValue(attributesToUpdate);
    TemporaryItem temporary;
    if (!temporary.write(address->folder, encodeItem(*item))) return errSecIO;
    if (::rename(temporary.path().c_str(), address->file.c_str()) != 0) return errSecIO;
    temporary.markRenamed();
    syncFolder(address->folder);
    return errSecSuccess;
}

OSStatus SecItemDelete(const SecDictionary& query) {
    const auto address = addressOf(query);
    if (!address) return errSecParam;
    if (::unlink(address->file.c_str()) != 0) return errno == ENOENT ? errSecItemNotFound : errSecIO;
    syncFolder(address->folder);
    return errSecSuccess;
}

}  // namespace Security
