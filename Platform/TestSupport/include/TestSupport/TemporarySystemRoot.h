// TemporarySystemRoot: a temporary folder that serves as the system root (`VURIZ_SYSTEM_ROOT`) for
// the object's lifetime, so settings stores, app-group containers, keychain items and logs that a
// test writes land only in a folder the test made and removes. UnusableSystemRoots: roots no program
// may keep the user's data under, for tests of what a program does then.
//
//   TestSupport::TemporarySystemRoot root;
//   auto suite = Foundation::UserDefaults::suite("group.com.example");   // under root.path()
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "Foundation/ProcessInfo.h"
#include "TestSupport/TemporaryFolder.h"

namespace TestSupport {

class TemporarySystemRoot : public TemporaryFolder {
public:
    TemporarySystemRoot() : TemporaryFolder("vuriz-root"), variable_("VURIZ_SYSTEM_ROOT", pathString()) {}

private:
    Foundation::ScopedEnvironmentVariable variable_;
};

// System roots that are not the user's own, each with words of what a program says of it: a relative
// path, and a folder others may write (made for the object's lifetime).
class UnusableSystemRoots {
public:
    struct Root {
        std::string path;
        std::string said;
    };
    UnusableSystemRoots() { ::chmod(shared_.pathString().c_str(), 0777); }
    std::vector<Root> roots() const {
        return {{"relative/root", "not an absolute path"}, {shared_.pathString(), "is not the user's own"}};
    }

private:
    TemporaryFolder shared_{"vuriz-shared-root"};
};

}  // namespace TestSupport
