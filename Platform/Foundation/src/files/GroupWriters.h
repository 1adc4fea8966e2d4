// Who may write a folder through its group, and whose home the user's is (private to Foundation):
// the parts of the judgement of the user's data folders (`FileManager::isUsersOwnFolder`) that ask
// the account databases.
//
// A group-writable folder is its owner's alone when the group's one member is the owner. A user
// private group is told from direct look-ups, which every name service answers: the group is the
// owner's primary group, is named as the owner, and its entry lists nobody but the owner. Any other
// group's members are the names its entry lists and the accounts whose primary group it is; only a
// walk of every account finds the latter, so it is walked only then, once per process. A walk that
// does not end in time, fails, or does not list the owner (a directory service that does not
// enumerate its accounts) leaves the members unknown, and the folder is refused.
//
// Every look-up (of a group, of an account by its id or its name, the walk) is made once per
// process, on a thread of its own, and waited for no longer than the judgement's end: the caller's
// deadline, or, without one, two seconds from the judgement's start (or from the look-up's, when an
// earlier judgement asked it first); a name service may take long to answer, or never answer. One
// that has not answered by then is one that cannot be answered, and the judgement stops there (a
// member's look-up included): it goes on, and a later caller waits for the same look-up. None is
// begun once the judgement's end has passed, and no more than `mostLookUpsAtOnce` run at once in a
// process; one asked for beyond them begins when one of them ends.
#pragma once

#include "Dispatch/Scheduler.h"
#include "Foundation/AccountDatabase.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <sys/types.h>

namespace Foundation::detail {

// How long from its start a judgement without a deadline waits for look-ups.
inline constexpr std::chrono::seconds lookUpWithoutDeadline{2};
// The most look-ups that run at once in a process (each a thread, and with the system's databases a
// process): a name service that does not answer keeps no more than these waiting, however many
// groups, members and folders are judged.
inline constexpr int mostLookUpsAtOnce = 4;

// Returns why a folder of `owner`'s that its group `gid` may write can be written by someone else
// through that group ("writable by group "staff", which has other members"), or none when the group
// is the owner's alone. Waits for the look-ups until `deadline` on the judgement's clock
// (`Dispatch::Scheduler::system()`, whose time is `Dispatch::MonotonicClock`'s, unless a test gave
// another); `Instant::max()`: until `lookUpWithoutDeadline` after the judgement, or the look-up it
// waits for, began; and never past the end `endWaitsBy` set. A verdict is kept for the process, but
// for one the deadline cut short.
std::optional<std::string> groupWriters(gid_t gid, uid_t owner, Dispatch::Instant deadline);

// Returns the account of user id `uid`, waited for as `groupWriters` waits; none when there is none,
// it cannot be read, or it did not answer in time.
std::optional<AccountDatabase::Account> account(uid_t uid, Dispatch::Instant deadline);

// Makes every wait for a look-up end by `end` too (or by the end already set, when that is
// earlier), whatever deadline its caller gives; returns the end it replaces, which `restoreWaitEnd`
// puts back.
std::optional<Dispatch::Instant> endWaitsBy(Dispatch::Instant end);
void restoreWaitEnd(std::optional<Dispatch::Instant> end);
// Returns the time now on the judgement's clock.
Dispatch::Instant judgementNow();

// Makes the judgement ask `database` (the system's when null) and time its waits on `clock` (the
// system's when null), forgetting every verdict and look-up (one still running is left to end
// unheard).
void useAccountDatabase(std::shared_ptr<const AccountDatabase> database, std::shared_ptr<Dispatch::Scheduler> clock);

}  // namespace Foundation::detail
