// The notification service host: reads a push, runs the extension as the system does, prints the
// delivered content.
#include "UserNotifications/NotificationServiceHost.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "Dispatch/BackgroundWork.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/StandardDescriptors.h"
#include "UserNotifications/ExtensionActivity.h"

namespace UserNotifications {

namespace {

using Foundation::AnyValue;
using namespace std::chrono_literals;

// Push services refuse payloads above 4 KiB, so nothing larger is a push: refusing it keeps the
// extension's memory for any push far below its limit.
constexpr std::size_t kMaximumPushBytes = maximumPushBytes;
// The shortest time limit the host accepts: below it the extension could not even be started.
constexpr double kMinimumTimeLimitSeconds = 0.01;
// How long the host waits for a delivery after the expiry call before it shows the push as received.
constexpr Dispatch::Duration kExpiryGrace = 1s;

const AnyValue::Dictionary* dictionaryAt(const AnyValue::Dictionary& dictionary, std::string_view key) {
    const auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : found->second.asDictionary();
}
const std::string* textAt(const AnyValue::Dictionary& dictionary, std::string_view key) {
    const auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : found->second.asString();
}
std::optional<std::int64_t> integerAt(const AnyValue::Dictionary& dictionary, std::string_view key) {
    const auto found = dictionary.find(key);
    if (found == dictionary.end()) return std::nullopt;
    if (const auto* integer = found->second.asInteger()) return *integer;
    if (const auto* real = found->second.asDouble()) {
        if (std::isfinite(*real) && std::trunc(*real) == *real && std::fabs(*real) < 9.0e15) {
            return static_cast<std::int64_t>(*real);
        }
    }
    return std::nullopt;
}

struct Options {
    double timeLimit = 30;
    std::optional<std::string> requestId;
    std::optional<std::string> avatarOut;
    std::optional<std::string> input;  // none or "-": standard input
    bool help = false;                 // -h or --help: print the usage and stop
};

constexpr std::string_view kUsageArguments =
    "[--time-limit SECONDS] [--request-id ID] [--avatar-out FILE] [push.json | -]";

std::optional<std::string> parseOptions(const std::vector<std::string>& arguments, Options& options) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) return std::nullopt;
            return arguments[++i];
        };
        if (argument == "--time-limit") {
            const auto text = value();
            if (!text) return "--time-limit needs a number of seconds";
            double seconds = 0;
            const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), seconds);
            if (error != std::errc{} || end != text->data() + text->size() || !std::isfinite(seconds) ||
                seconds < kMinimumTimeLimitSeconds || seconds > 3600) {
                return "--time-limit needs a number of seconds from 0.01 to 3600, not \"" + *text + "\"";
            }
            options.timeLimit = seconds;
        } else if (argument == "--request-id") {
            options.requestId = value();
            if (!options.requestId || options.requestId->empty()) return "--request-id needs an identifier";
        } else if (argument == "--avatar-out") {
            options.avatarOut = value();
            if (!options.avatarOut || options.avatarOut->empty()) return "--avatar-out needs a file name";
        } else if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument.size() > 1 && argument.starts_with("-")) {
            return "unknown option " + argument;
        } else if (options.input) {
            return "only one push can be given";
        } else {
            options.input = argument;
        }
    }
    return std::nullopt;
}

// Reads at most kMaximumPushBytes + 1 bytes, so an endless input cannot exhaust memory.
std::optional<std::string> readBounded(std::istream& stream) {
    std::string text;
    char buffer[8192];
    while (stream && text.size() <= kMaximumPushBytes) {
        stream.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(stream.gcount()));
    }
    if (stream.bad()) return std::nullopt;
    return text;
}

std::string randomRequestIdentifier() {
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        id += "0123456789ABCDEF"[digit(device)];
    }
    return id;
}

// What the content handler received, shared with the handler the extension holds.
struct Delivery {
    std::mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<UNNotificationContent> content;
    Dispatch::Instant at{};
    bool afterExpiry = false;
    bool expiryCalled = false;
    bool timeUp = false;           // the time limit has passed, seen on the main queue
    bool extensionFailed = false;  // `didReceive` threw: the extension is gone, as if it had crashed
    int calls = 0;
};

// Runs a call into the extension; an exception it throws is reported and answers false. The system
// treats an extension that fails as one that ended: it shows the push as received.
template <typename Call>
bool callExtension(std::ostream& err, std::string_view programName, const char* what, Call&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        err << programName << ": the extension's " << what << " failed: " << error.what() << '\n';
    } catch (...) { err << programName << ": the extension's " << what << " failed\n"; }
    return false;
}

AnyValue contentJSON(const UNNotificationContent& content) {
    AnyValue::Dictionary json{
        {"title", content.title()},
        {"subtitle", content.subtitle()},
        {"body", content.body()},
        {"threadIdentifier", content.threadIdentifier()},
        {"categoryIdentifier", content.categoryIdentifier()},
        {"userInfo", content.userInfo()},
    };
    json["badge"] = content.badge() ? AnyValue(*content.badge()) : AnyValue(AnyValue::null);
    json["sound"] = content.sound() ? AnyValue(*content.sound()) : AnyValue(AnyValue::null);
    return json;
}

}  // namespace

std::shared_ptr<UNNotificationContent> contentFromPush(const AnyValue::Dictionary& push) {
    auto content = std::make_shared<UNMutableNotificationContent>();
    content->setUserInfo(push);
    const auto* aps = dictionaryAt(push, "aps");
    if (!aps) return content;
    const auto alert = aps->find("alert");
    if (alert != aps->end()) {
        if (const auto* text = alert->second.asString()) {
            content->setBody(*text);
        } else if (const auto* fields = alert->second.asDictionary()) {
            if (const auto* title = textAt(*fields, "title")) content->setTitle(*title);
            if (const auto* subtitle = textAt(*fields, "subtitle")) content->setSubtitle(*subtitle);
            if (const auto* body = textAt(*fields, "body")) content->setBody(*body);
        }
    }
    content->setBadge(integerAt(*aps, "badge"));
    const auto sound = aps->find("sound");
    if (sound != aps->end()) {
        if (const auto* name = sound->second.asString()) {
            content->setSound(*name);
        } else if (const auto* fields = sound->second.asDictionary()) {
            if (const auto* name = textAt(*fields, "name")) content->setSound(*name);
        }
    }
    if (const auto* thread = textAt(*aps, "thread-id")) content->setThreadIdentifier(*thread);
    if (const auto* category = textAt(*aps, "category")) content->setCategoryIdentifier(*category);
    return content;
}

HostExitStatus runNotificationServiceHost(const ServiceExtensionFactory& factory,
                                          const std::vector<std::string>& arguments, std::istream& in,
                                          std::ostream& out, std::ostream& err, std::string_view programName) {
    const auto fail = [&](HostExitStatus status, const std::string& message) {
        err << programName << ": " << message << '\n';
        return status;
    };
    Options options;
    if (auto problem = parseOptions(arguments, options)) return fail(HostExitStatus::usage, *problem);
    if (options.help) {
        out << "usage: " << programName << ' ' << kUsageArguments << '\n';
        if (!out.flush()) return fail(HostExitStatus::failure, "cannot write the usage to standard output");
        return HostExitStatus::success;
    }
    // What the run does in the background (the upload of its analytics) is cut off at its time limit:
    // no upload then hands a collector the end of a batch that it could take whole only after the run.
    const Dispatch::BackgroundWorkDeadline backgroundEnd(
        Dispatch::deadlineAfter(Dispatch::MonotonicClock::now(), Dispatch::fromSeconds(options.timeLimit)));

    // No wait of the run goes past its time limit, a folder's judgement deep in a library's work
    // included (a name service that takes long to answer).
    const Foundation::FileManager::WaitLimit waits(Dispatch::fromSeconds(options.timeLimit));
    // The push's analytics and the app group's settings are under the system root: without one that
    // is the user's own, nothing is touched (never a shared folder in its place).
    if (auto problem = Foundation::FileManager::defaultManager().systemRootProblem()) {
        return fail(HostExitStatus::failure, *problem);
    }

    std::optional<std::string> text;
    const std::string source = options.input && *options.input != "-" ? *options.input : "standard input";
    if (options.input && *options.input != "-") {
        std::ifstream file(*options.input, std::ios::binary);
        if (!file) return fail(HostExitStatus::usage, "cannot read the push " + *options.input);
        text = readBounded(file);
    } else {
        text = readBounded(in);
    }
    if (!text) return fail(HostExitStatus::usage, "cannot read the push from " + source);
    if (text->size() > kMaximumPushBytes) {
        return fail(HostExitStatus::usage, "the push in " + source + " is too large: a push holds at most " +
                                               std::to_string(kMaximumPushBytes) + " bytes");
    }

    AnyValue push;
    try {
        push = Foundation::JSONSerialization::jsonObject(*text);
    } catch (const std::exception& error) {
        return fail(HostExitStatus::usage, "the push in " + source + " is not JSON: " + error.what());
    }
    const auto* pushDictionary = push.asDictionary();
    if (!pushDictionary) return fail(HostExitStatus::usage, "the push in " + source + " is not a JSON object");
    const auto* aps = dictionaryAt(*pushDictionary, "aps");
    if (!aps) return fail(HostExitStatus::usage, "the push in " + source + " has no \"aps\" dictionary");

    const std::shared_ptr<const UNNotificationContent> received = contentFromPush(*pushDictionary);
    const auto request =
        std::make_shared<UNNotificationRequest>(options.requestId.value_or(randomRequestIdentifier()), received);
    // The host's time is the main queue's (the system's monotonic clock, or a test's manual one).
    const auto main = Dispatch::MainQueue::shared();
    const auto scheduler = main->scheduler();
    const auto start = scheduler->now();
    const auto deadline = Dispatch::deadlineAfter(start, Dispatch::fromSeconds(options.timeLimit));
    const auto delivery = std::make_shared<Delivery>();
    ExtensionActivity::resume();  // an earlier run in this process ended its own work

    std::shared_ptr<UNNotificationServiceExtension> extension;
    std::string deliveredBy;
    if (integerAt(*aps, "mutable-content") != 1 ||
        !callExtension(err, programName, "start", [&] { extension = factory(); })) {
        // The system shows a push that does not ask to be changed without starting the extension, and
        // one whose extension did not start as it came.
        delivery->content = received->mutableCopy();
        delivery->at = start;
        deliveredBy = "system";
    } else {
        extension->setTimeLimitDeadline(deadline);
        ContentHandler handler = [delivery, scheduler](std::shared_ptr<UNNotificationContent> content) {
            std::lock_guard lock(delivery->mutex);
            ++delivery->calls;
            if (delivery->calls > 1) return;
            delivery->content = content ? std::move(content) : std::make_shared<UNMutableNotificationContent>();
            delivery->at = scheduler->now();
            delivery->afterExpiry = delivery->expiryCalled;
            delivery->changed.notify_all();
        };
        // The time limit ends on the main queue, behind the request: however short the limit, the
        // request reaches the extension, and `didReceive` returns, before the expiry is due.
        main->async([extension, request, handler, delivery, &err, programName] {
            if (callExtension(err, programName, "didReceive", [&] { extension->didReceive(request, handler); })) return;
            std::lock_guard lock(delivery->mutex);
            delivery->extensionFailed = true;
            delivery->changed.notify_all();
        });
        const auto timeUp = scheduler->schedule(deadline, [main, delivery] {
            main->async([delivery] {
                std::lock_guard lock(delivery->mutex);
                delivery->timeUp = true;
                delivery->changed.notify_all();
            });
        });
        // The system's side: call the expiry once the time is up, show the push if nothing came,
        // then let the extension finish its background work and end the run loop.
        std::thread system([&] {
            const auto delivered = [&] { return delivery->calls > 0; };
            bool expire = false;
            bool failed = false;
            {
                std::unique_lock lock(delivery->mutex);
                delivery->changed.wait(lock,
                                       [&] { return delivered() || delivery->timeUp || delivery->extensionFailed; });
                failed = !delivered() && delivery->extensionFailed;
                expire = !delivered() && !failed;
                delivery->expiryCalled = expire;
            }
            if (failed) {
                std::lock_guard lock(delivery->mutex);
                delivery->content = received->mutableCopy();
                delivery->at = scheduler->now();
                deliveredBy = "system";
            } else if (expire) {
                callExtension(err, programName, "serviceExtensionTimeWillExpire",
                              [&] { extension->serviceExtensionTimeWillExpire(); });
                const auto graceEnd = Dispatch::deadlineAfter(scheduler->now(), kExpiryGrace);
                const auto graceOver = scheduler->schedule(graceEnd, [delivery] {
                    std::lock_guard lock(delivery->mutex);
                    delivery->changed.notify_all();
                });
                std::unique_lock lock(delivery->mutex);
                delivery->changed.wait(lock, [&] { return delivered() || scheduler->now() >= graceEnd; });
                graceOver->cancel();
                if (!delivered()) {
                    delivery->content = received->mutableCopy();
                    delivery->at = scheduler->now();
                    deliveredBy = "system";
                }
            }
            // Background work may run on until the time limit, and for a moment after a delivery.
            const auto left = std::max<Dispatch::Duration>(deadline - scheduler->now(), 200ms);
            ExtensionActivity::endWhenIdle(Dispatch::MonotonicClock::now() + left);
            main->stop();
        });
        main->run();
        system.join();
        timeUp->cancel();
    }

    std::lock_guard lock(delivery->mutex);
    if (deliveredBy.empty()) {
        if (auto note = extension->deliveryPath(request->identifier())) {
            deliveredBy = *note;
        } else {
            deliveredBy = delivery->afterExpiry ? "expiry" : "extension";
        }
    }
    const auto& content = *delivery->content;
    AnyValue::Dictionary answer{
        {"request", request->identifier()},
        {"deliveredBy", deliveredBy},
        {"deliveredAfterSeconds", std::round(Dispatch::toSeconds(delivery->at - start) * 1000) / 1000},
        {"expiryCalled", delivery->expiryCalled},
        {"contentHandlerCalls", delivery->calls},
        {"content", contentJSON(content)},
    };
    if (const auto& provider = content.contentProvider()) {
        AnyValue::Dictionary communication = provider->communicationSummary();
        communication["intent"] = provider->intentTypeName();
        if (const auto image = provider->communicationImageData()) {
            AnyValue::Dictionary avatar{{"bytes", static_cast<std::int64_t>(image->size())}};
            if (options.avatarOut) {
                // Whole or not at all: under a temporary name, renamed when complete.
                const std::string_view bytes(reinterpret_cast<const char*>(image->data()), image->size());
                if (const auto error =
                        Foundation::FileManager::defaultManager().writeOutputFile(bytes, *options.avatarOut)) {
                    return fail(HostExitStatus::failure,
                                "cannot write the avatar to " + *options.avatarOut + ": " + error.message());
                }
                avatar["file"] = *options.avatarOut;
            }
            communication["avatar"] = avatar;
        } else {
            communication["avatar"] = AnyValue(AnyValue::null);
        }
        answer["communication"] = communication;
    }
    out << Foundation::JSONSerialization::string(answer, Foundation::JSONSerialization::WritingOptions::prettyPrinted)
        << '\n';
    out.flush();
    if (!out) return fail(HostExitStatus::failure, "cannot write the answer to standard output");
    return HostExitStatus::success;
}

int notificationServiceMain(const ServiceExtensionFactory& factory, int argc, char** argv) {
    // A reader that went away or a file past the size limit (the answer, the avatar, the event
    // queue) is a write error to report, not a signal that ends the program unheard; and how the
    // programs it starts end is its own to see.
    Foundation::ignoreWriteSignals();
    Foundation::resetChildSignal();
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string name = argc > 0 ? argv[0] : "notification-host";
    if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    const auto status = runNotificationServiceHost(factory, arguments, std::cin, std::cout, std::cerr, name);
    // Work the extension left running (a transfer of a round cut off by the time limit, a settings
    // request still waiting for its answer) ends now, before the process's static objects go.
    Dispatch::endBackgroundWork();
    return static_cast<int>(status);
}

}  // namespace UserNotifications
