// A name service that knows an account the system's databases do not, with a user private group, for
// the tests of programs run on such an account's data (under umask 002 its folders are writable by
// that group, and a program takes them for the account's own only when it can look the group up).
// The entries it returns go into the environment of the program a test runs: a library preloaded
// into it, and into the programs it starts (the account look-up program among them), answers the
// look-ups of the account, by its id or name, and of its group, named as the account and listing
// nobody; every other look-up is the system's.
//   auto environment = TestSupport::currentEnvironmentWithout({"LD_PRELOAD="});
//   for (auto& entry : TestSupport::privateGroupNameService("learner", 4242, 4343, home)) environment.push_back(entry);
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace TestSupport {

// Returns the environment entries ("NAME=value", LD_PRELOAD among them) that give a program the account
// `name` of user id `uid` and home `home`, whose primary group `gid` is its own.
std::vector<std::string> privateGroupNameService(const std::string& name, uid_t uid, gid_t gid,
                                                 const std::string& home);

}  // namespace TestSupport
