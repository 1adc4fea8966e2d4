#include "TestSupport/AccountTable.h"

#include "Foundation/AccountDatabase.h"
#include "Foundation/FileManager.h"

#include <unistd.h>

#include <algorithm>

namespace TestSupport {

class AccountTable::Database final : public Foundation::AccountDatabase {
public:
    Database(std::vector<Account> accounts, std::map<gid_t, AccountTable::Group> groups)
        : accounts_(std::move(accounts)), groups_(std::move(groups)) {}

    std::optional<Group> group(gid_t gid) const override {
        const auto found = groups_.find(gid);
        if (found == groups_.end()) return std::nullopt;
        return Group{found->second.name, found->second.memberNames};
    }

    std::optional<std::vector<uid_t>> accountsWithPrimaryGroup(gid_t gid) const override {
        std::vector<uid_t> uids;
        for (const auto& account : accounts_) {
            if (account.primaryGroup == gid) uids.push_back(account.uid);
        }
        return uids;
    }

    std::optional<uid_t> accountNamed(std::string_view name) const override {
        const auto found =
            std::find_if(accounts_.begin(), accounts_.end(), [&](const Account& a) { return a.name == name; });
        if (found == accounts_.end()) return std::nullopt;
        return found->uid;
    }

private:
    std::vector<Account> accounts_;
    std::map<gid_t, AccountTable::Group> groups_;
};

AccountTable::AccountTable() { install(); }

AccountTable::~AccountTable() { Foundation::FileManager::setAccountDatabaseForTesting(nullptr); }

std::unique_ptr<AccountTable> AccountTable::withPrivateGroupOfRunningUser() {
    auto table = std::make_unique<AccountTable>();
    table->addAccount("learner", ::geteuid(), ::getegid());
    table->addGroup(::getegid(), "learner");
    return table;
}

void AccountTable::addAccount(std::string name, uid_t uid, gid_t primaryGroup) {
    accounts_.push_back({std::move(name), uid, primaryGroup});
    install();
}

void AccountTable::addGroup(gid_t gid, std::string name, std::vector<std::string> memberNames) {
    groups_[gid] = {std::move(name), std::move(memberNames)};
    install();
}

void AccountTable::addUserWithPrivateGroup(const std::string& name, uid_t uid, gid_t gid) {
    accounts_.push_back({name, uid, gid});
    groups_[gid] = {name, {}};
    install();
}

void AccountTable::install() const {
    Foundation::FileManager::setAccountDatabaseForTesting(std::make_shared<Database>(accounts_, groups_));
}

bool runningUserHasPrivateGroup() {
    const auto system = Foundation::AccountDatabase::system();
    const auto group = system->group(::getegid());
    const auto primary = system->accountsWithPrimaryGroup(::getegid());
    if (!group || !primary) return false;
    const bool onlyTheUser =
        std::all_of(primary->begin(), primary->end(), [](uid_t uid) { return uid == ::geteuid(); }) &&
        std::all_of(group->memberNames.begin(), group->memberNames.end(),
                    [&](const std::string& name) { return system->accountNamed(name) == ::geteuid(); });
    return onlyTheUser && (!primary->empty() || !group->memberNames.empty());
}

std::optional<SharedGroup> sharedSystemGroup() {
    const auto system = Foundation::AccountDatabase::system();
    for (gid_t gid = 1; gid < 100; ++gid) {
        const auto group = system->group(gid);
        const auto primary = system->accountsWithPrimaryGroup(gid);
        if (group && primary &&
            std::any_of(primary->begin(), primary->end(), [](uid_t uid) { return uid != ::geteuid(); })) {
            return SharedGroup{gid, group->name};
        }
    }
    return std::nullopt;
}

}  // namespace TestSupport
