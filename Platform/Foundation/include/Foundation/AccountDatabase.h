// AccountDatabase: what the system's account and group databases say, as the judgement of a folder
// of the user's data needs it (`FileManager::isUsersOwnFolder`): one group, one account by its id or
// its name, and, only when nothing else can tell a group's members, a walk of every account.
//
// `AccountDatabase::system()` asks the databases the ordinary way, through the C library's name
// service (files, systemd, a directory service: whatever the system's configuration names), in a
// process of its own (the program VurizAccountLookup, beside the running program or in the app's
// Helpers folder), one per question. A directory service answers a look-up of one account or one
// group, but may list few of its accounts in a walk, or none (a service told not to enumerate), and
// may take long to answer or never answer (a server that does not answer): every call may take long
// or never return. The file manager asks on threads of its own and waits no longer than its caller's
// deadline; a call still waiting when the program ends does not keep it from ending, and its process
// ends with the thread that asked (so no code of a name service is left running inside a program that
// ends). Tests cannot make accounts: they give the file manager a table of their own
// (`FileManager::setAccountDatabaseForTesting`). Implementations are thread-safe.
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
        std::string home;  // the account's home folder, as the database gives it (may be empty)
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
    // Walks every account the databases list and returns them, or none when the walk failed.
    virtual std::optional<std::vector<ListedAccount>> listAccounts() const = 0;

    // Returns the system's databases.
    static std::shared_ptr<const AccountDatabase> system();
    // Returns the system's databases asked through the program at `program` instead of the one the
    // programs find: for tests of how the answers of such a program are taken.
    static std::shared_ptr<const AccountDatabase> systemAskedThrough(std::string program);
};

}  // namespace Foundation
