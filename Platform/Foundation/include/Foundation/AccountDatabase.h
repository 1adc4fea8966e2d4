// AccountDatabase: what the system's account and group databases say of one group's members, as
// the judgement of a folder of the user's data needs it (`FileManager::isUsersOwnFolder`): the
// group's name and listed members, the accounts whose primary group it is, and the account of a
// name.
//
// `AccountDatabase::system()` asks the databases the ordinary way, through the C library's name
// service (files, systemd, a directory service: whatever the system's configuration names). Tests
// cannot make accounts: they give the file manager a table of their own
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

    virtual ~AccountDatabase() = default;

    // Returns the group `gid`, or none when the database has no such group or cannot be read.
    virtual std::optional<Group> group(gid_t gid) const = 0;
    // Returns the user ids of every account whose primary group is `gid`, or none when the accounts
    // cannot all be read.
    virtual std::optional<std::vector<uid_t>> accountsWithPrimaryGroup(gid_t gid) const = 0;
    // Returns the user id of the account named `name`, or none when there is none (or it cannot be
    // read).
    virtual std::optional<uid_t> accountNamed(std::string_view name) const = 0;

    // Returns the system's databases.
    static std::shared_ptr<const AccountDatabase> system();
};

}  // namespace Foundation
