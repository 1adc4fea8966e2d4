#include "Foundation/AccountDatabase.h"

#include <cerrno>
#include <mutex>

#include <grp.h>
#include <pwd.h>

namespace Foundation {
namespace {

// The most bytes one entry's text may take (a group listing every account of a large site still
// fits many times over); an entry that needs more counts as unreadable.
constexpr std::size_t kLargestEntry = 8 * 1024 * 1024;

// Calls `lookup(buffer, size)` (a C library `*_r` look-up that returns 0 or an error number) with a
// buffer grown while it answers ERANGE; returns the last answer.
template <typename Lookup>
int withGrowingBuffer(std::vector<char>& buffer, Lookup lookup) {
    if (buffer.empty()) buffer.resize(4096);
    for (;;) {
        const int error = lookup(buffer.data(), buffer.size());
        if (error != ERANGE || buffer.size() >= kLargestEntry) return error;
        buffer.resize(buffer.size() * 2);
    }
}

class SystemAccountDatabase final : public AccountDatabase {
public:
    std::optional<Group> group(gid_t gid) const override {
        std::vector<char> buffer;
        struct group entry{};
        struct group* found = nullptr;
        const int error = withGrowingBuffer(
            buffer, [&](char* text, std::size_t size) { return ::getgrgid_r(gid, &entry, text, size, &found); });
        if (error != 0 || found == nullptr) return std::nullopt;
        Group result{entry.gr_name ? entry.gr_name : "", {}};
        for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
            result.memberNames.emplace_back(*member);
        }
        return result;
    }

    std::optional<Account> account(uid_t uid) const override {
        std::vector<char> buffer;
        struct passwd entry{};
        struct passwd* found = nullptr;
        const int error = withGrowingBuffer(
            buffer, [&](char* text, std::size_t size) { return ::getpwuid_r(uid, &entry, text, size, &found); });
        if (error != 0 || found == nullptr) return std::nullopt;
        return accountOf(entry);
    }

    std::optional<Account> accountNamed(std::string_view name) const override {
        const std::string text(name);
        std::vector<char> buffer;
        struct passwd entry{};
        struct passwd* found = nullptr;
        const int error = withGrowingBuffer(buffer, [&](char* bytes, std::size_t size) {
            return ::getpwnam_r(text.c_str(), &entry, bytes, size, &found);
        });
        if (error != 0 || found == nullptr) return std::nullopt;
        return accountOf(entry);
    }

    std::optional<std::vector<ListedAccount>> listAccounts() const override {
        // The walk's position is the C library's, one per process: one walk at a time. Never
        // destroyed: a walk that a directory service keeps waiting may still hold it at exit.
        static std::mutex* const walking = new std::mutex;
        const std::lock_guard lock(*walking);
        ::setpwent();
        std::vector<ListedAccount> accounts;
        std::vector<char> buffer;
        bool complete = false;
        for (;;) {
            struct passwd entry{};
            struct passwd* found = nullptr;
            const int error = withGrowingBuffer(
                buffer, [&](char* text, std::size_t size) { return ::getpwent_r(&entry, text, size, &found); });
            if (error == ENOENT || (error == 0 && found == nullptr)) {
                complete = true;  // the end of the accounts
                break;
            }
            if (error != 0) break;
            accounts.push_back({entry.pw_uid, entry.pw_gid});
        }
        ::endpwent();
        if (!complete) return std::nullopt;
        return accounts;
    }

private:
    static Account accountOf(const struct passwd& entry) {
        return {entry.pw_name ? entry.pw_name : "", entry.pw_uid, entry.pw_gid};
    }
};

}  // namespace

std::shared_ptr<const AccountDatabase> AccountDatabase::system() {
    static const auto database = std::make_shared<const SystemAccountDatabase>();
    return database;
}

}  // namespace Foundation
