// TemporarySystemRoot: a temporary folder that serves as the system root (`VURIZ_SYSTEM_ROOT`) for
// the object's lifetime, so settings stores, app-group containers, keychain items and logs that a
// test writes land only in a folder the test made and removes. PrivateGroupSystemRoot: one as
// systems with user private groups make it, where every folder is 0775 (umask 002) and the user's
// group has no other member. UnusableSystemRoots: roots no program may keep the user's data under,
// for tests of what a program does then.
//
//   TestSupport::TemporarySystemRoot root;
//   auto suite = Foundation::UserDefaults::suite("group.com.example");   // under root.path()
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/ProcessInfo.h"
#include "TestSupport/AccountTable.h"
#include "TestSupport/TemporaryFolder.h"

namespace TestSupport {

class TemporarySystemRoot : public TemporaryFolder {
public:
    TemporarySystemRoot() : TemporaryFolder("vuriz-root"), variable_("VURIZ_SYSTEM_ROOT", pathString()) {}

private:
    Foundation::ScopedEnvironmentVariable variable_;
};

// Sets the process's file-mode creation mask for the object's lifetime, then restores it.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

// A system root as a system that gives every user a private group makes it, for the object's
// lifetime: the umask is 002, so the root (0775) and every folder the test or a program makes in it
// can be written by its group, and the file manager is told that the running user's group has no
// other member (`AccountTable`), whoever runs the tests.
class PrivateGroupSystemRoot : public TemporarySystemRoot {
public:
    PrivateGroupSystemRoot() { ::chmod(pathString().c_str(), 0775); }
    // The accounts the file manager knows meanwhile: a test may add a member to the group.
    AccountTable& accounts() { return *accounts_; }

private:
    ScopedUmask mask_{002};
    std::unique_ptr<AccountTable> accounts_ = AccountTable::withPrivateGroupOfRunningUser();
};

// System roots that are not the user's own, each with words of what a program says of it: a relative
// path, a folder everyone may write, and one its group may write while another account shares that
// group (the file manager is told so for the object's lifetime). Made for the object's lifetime.
class UnusableSystemRoots {
public:
    UnusableSystemRoots() {
        ::chmod(everyones_.pathString().c_str(), 0777);
        ::chmod(sharedGroups_.pathString().c_str(), 0770);
        accounts_.addAccount("learner", ::geteuid(), ::getegid());
        accounts_.addAccount("other", ::geteuid() + 1, ::getegid());
        accounts_.addGroup(::getegid(), "staff");
    }
    struct Root {
        std::string path;
        std::string said;
    };
    std::vector<Root> roots() const {
        return {{"relative/root", "not an absolute path"},
                {everyones_.pathString(), "is not the user's own (mode 0777, writable by everyone)"},
                {sharedGroups_.pathString(),
                 "is not the user's own (mode 0770, writable by group \"staff\", which has other members)"}};
    }

private:
    TemporaryFolder everyones_{"vuriz-shared-root"};
    TemporaryFolder sharedGroups_{"vuriz-group-root"};
    AccountTable accounts_;
};

}  // namespace TestSupport
