// TemporarySystemRoot: a temporary folder that serves as the system root (`VURIZ_SYSTEM_ROOT`) for
// the object's lifetime, so settings stores, app-group containers, keychain items and logs that a
// test writes land only in a folder the test made and removes.
//
//   TestSupport::TemporarySystemRoot root;
//   auto suite = Foundation::UserDefaults::suite("group.com.example");   // under root.path()
#pragma once

#include "Foundation/ProcessInfo.h"
#include "TestSupport/TemporaryFolder.h"

namespace TestSupport {

class TemporarySystemRoot : public TemporaryFolder {
public:
    TemporarySystemRoot() : TemporaryFolder("vuriz-root"), variable_("VURIZ_SYSTEM_ROOT", pathString()) {}

private:
    Foundation::ScopedEnvironmentVariable variable_;
};

}  // namespace TestSupport
