// AccountDatabase: what the system's account and group databases say, as the judgement of a folder
// of the user's data needs it (`FileManager::isUsersOwnFolder`): one group, one account by its id or
// its name, and, only when nothing else can tell a group's members, a walk of every account.
//
// `AccountDatabase::system()` asks the databases the ordinary way, through the C library's name
// service (files, systemd, a directory service: whatever the system's configuration names). A
// directory service answers a look-up of one account or one group, but may list few of its accounts
// in a walk, or none (a service told not to enumerate), and may take long to walk or never end (a
// server that does not answer): the file manager walks on a thread of its own and waits no longer
// than its caller's deadline. Tests cannot make accounts: they give the file manager a table of their
// own (`FileManager::setAccountDatabaseForTesting`). Implementations are thread-safe.
//
//   const auto staff = Foundation::AccountDatabase::system()->group(50);
//   bool alone = staff && staff->memberNames.empty();
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {

class AccountDatabase {
public:
    struct Group {
        std::string name;
        // The names the group's entry lists as members (those whose primary group it is are usually
        // not listed).
        std::vector<std::string> memberNames;
    };
    struct Account {
        std::string name;
        uid_t uid = 0;
        gid_t primaryGroup = 0;
    };
    // An account as a walk lists it.
    struct ListedAccount {
        uid_t uid = 0;
        gid_t primaryGroup = 0;
    };

    virtual ~AccountDatabase() = default;

    // Returns the group `gid`, or none when the database has no such group or cannot be read.
    virtual std::optional<Group> group(gid_t gid) const = 0;
    // Returns the account of user id `uid`, or none when there is none (or it cannot be read).
    virtual std::optional<Account> account(uid_t uid) const = 0;
    // Returns the account named `name`, or none when there is none (or it cannot be read).
    virtual std::optional<Account> accountNamed(std::string_view name) const = 0;
    // Walks every account the databases list and returns them, or none when the walk failed. May
    // take long or never return: call it on a thread that may be left waiting. One walk at a time
    // in a process (the C library keeps one walk position).
    virtual std::optional<std::vector<ListedAccount>> listAccounts() const = 0;

    // Returns the system's databases.
    static std::shared_ptr<const AccountDatabase> system();
};

}  // namespace Foundation
