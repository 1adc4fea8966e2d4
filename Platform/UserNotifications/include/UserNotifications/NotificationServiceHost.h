// The notification service host: the `main` of a notification service extension. It reads one push
// as a push service sends it (a JSON object with "aps" and the sender's own keys), hands it to the
// extension as the system would and prints the content that was delivered.
//
//   VurizNotificationExtension [--time-limit 30] [--request-id ID] [--avatar-out FILE] [push.json | -]
//
// The "aps" dictionary gives the content: "alert" (a text for the body, or a dictionary with
// "title", "subtitle", "body"), "badge", "sound" (a name, or a dictionary with "name"), "thread-id",
// "category" and "mutable-content"; the whole push becomes the user info. The extension runs with
// the main queue driven on the main thread; `didReceive` is called first, `serviceExtensionTimeWillExpire`
// on another thread once the time limit has passed. Time is the main queue's scheduler's: the system's
// monotonic clock, or the manual clock of a test's MainQueueTestScope. A push that is not mutable, or that the extension
// has not delivered shortly after the expiry call, is delivered as received: every push that parses
// is shown. An extension that throws while it is made or from `didReceive` has ended, as a crashed
// one would: its push is shown as received at once, without the expiry call; one that throws from the
// expiry call is treated as one that delivered nothing. Either is reported on standard error. After
// delivery the host waits, within the time limit, for the extension's background activities
// (ExtensionActivity.h) before it exits.
//
// The push may hold at most `maximumPushBytes` bytes, as push services allow; the time limit is from
// 0.01 to 3600 seconds, and the expiry call never comes before `didReceive` has returned, however
// short the limit.
//
// The answer (JSON on standard output) holds the request id, which path delivered the content
// ("deliveredBy": the extension's note, else "extension"; "expiry" after the expiry call; "system"
// when the host had to deliver), how long it took, how often the content handler was called, the
// content (title, subtitle, body, badge, sound, thread, category, user info) and, for a communication
// notification, what the system shows of its intent, with the avatar's size and the file it was
// saved to. Unreadable input, text that is not JSON, or a push without an "aps" dictionary: a message
// on standard error and exit status 2; an answer or avatar that cannot be written: exit status 1.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/AnyValue.h"
#include "UserNotifications/UNNotificationServiceExtension.h"

namespace UserNotifications {

// The largest push the host reads, in bytes: what push services allow for a notification.
inline constexpr std::size_t maximumPushBytes = 4096;

enum class HostExitStatus : int {
    success = 0,
    failure = 1,  // the answer or the avatar could not be written, or there is no system root to use
    usage = 2,    // bad arguments, or input that is not a push
};

// Makes the extension the host runs (the system makes a new one per process).
using ServiceExtensionFactory = std::function<std::shared_ptr<UNNotificationServiceExtension>()>;

// Returns the content a push gives (see the file comment); `push` must hold an "aps" dictionary.
std::shared_ptr<UNNotificationContent> contentFromPush(const Foundation::AnyValue::Dictionary& push);

// Runs the host for `arguments` (without the program name); the push is read from the named file,
// else from `in`. Call on the main thread.
HostExitStatus runNotificationServiceHost(const ServiceExtensionFactory& factory,
                                          const std::vector<std::string>& arguments, std::istream& in,
                                          std::ostream& out, std::ostream& err,
                                          std::string_view programName = "notification-host");

// Runs the host for the program's command line with the standard streams; returns the exit status.
int notificationServiceMain(const ServiceExtensionFactory& factory, int argc, char** argv);

}  // namespace UserNotifications
