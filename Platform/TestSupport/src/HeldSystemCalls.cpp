#include "TestSupport/HeldSystemCalls.h"

#include <seccomp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace TestSupport {
namespace {

// Exit statuses of the child besides the body's 0 and 1.
constexpr int kBroken = 2;        // the child could not be set up
constexpr int kNoSupervisor = 3;  // the kernel hands no system call to a supervisor

// Adds to `filter` a rule acting with `action` on `calls`; returns whether it could.
bool addRule(scmp_filter_ctx filter, std::uint32_t action, const SystemCalls& calls) {
    if (calls.argument < 0) return ::seccomp_rule_add(filter, action, calls.syscall, 0) == 0;
    return ::seccomp_rule_add(
               filter, action, calls.syscall, 1,
               scmp_arg_cmp{static_cast<unsigned>(calls.argument), SCMP_CMP_MASKED_EQ, calls.bits, calls.bits}) == 0;
}

// The supervisor: receives each stopped call from `listener`, runs `atHeldCall` and lets the call
// go on, until the child ends.
[[noreturn]] void supervise(int listener, const std::function<void()>& atHeldCall) {
    seccomp_notif* request = nullptr;
    seccomp_notif_resp* response = nullptr;
    if (::seccomp_notify_alloc(&request, &response) != 0) ::_exit(kNoSupervisor);
    for (;;) {
        std::memset(request, 0, sizeof *request);
        if (::seccomp_notify_receive(listener, request) != 0) ::_exit(kBroken);
        atHeldCall();
        *response = {};
        response->id = request->id;
        response->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        if (::seccomp_notify_respond(listener, response) != 0) ::_exit(kNoSupervisor);
    }
}

}  // namespace

std::optional<bool> runWithHeldSystemCalls(const std::vector<SystemCalls>& held,
                                           const std::vector<RefusedSystemCalls>& refused,
                                           const std::function<void()>& atHeldCall, const std::function<bool()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60);  // ends a child that would wait for ever
        // The supervisor starts before the filter, which then holds only this thread.
        int descriptor[2];
        if (::pipe(descriptor) != 0) ::_exit(kBroken);
        std::thread([&] {
            int listener = -1;
            if (::read(descriptor[0], &listener, sizeof listener) != sizeof listener) ::_exit(kBroken);
            supervise(listener, atHeldCall);
        }).detach();
        scmp_filter_ctx filter = ::seccomp_init(SCMP_ACT_ALLOW);
        if (filter == nullptr) ::_exit(kBroken);
        for (const SystemCalls& calls : held) {
            if (!addRule(filter, SCMP_ACT_NOTIFY, calls)) ::_exit(kBroken);
        }
        for (const RefusedSystemCalls& calls : refused) {
            if (!addRule(filter, SCMP_ACT_ERRNO(static_cast<std::uint16_t>(calls.error)), calls.calls)) {
                ::_exit(kBroken);
            }
        }
        if (::seccomp_load(filter) != 0) ::_exit(kNoSupervisor);
        const int listener = ::seccomp_notify_fd(filter);
        if (listener < 0 || ::write(descriptor[1], &listener, sizeof listener) != sizeof listener) ::_exit(kBroken);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return false;
    if (WEXITSTATUS(status) == kNoSupervisor) return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

}  // namespace TestSupport
