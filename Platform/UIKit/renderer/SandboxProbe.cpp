// A program for the kit's tests: limits itself and takes its rights away as the vector renderer does
// (Sandbox.h), then tries what the renderer must be able to do and what it must not, printing one
// line for each: "<what>: allowed" or "<what>: refused". Before that it prints its limits.
//   VurizVectorRendererSandboxProbe FOLDER   (FOLDER holds a file "outside.txt")
// With a second argument it tries one thing more, and prints only its line:
//   --foreign-call     makes a system call of another architecture on a thread once its rights
//                      are gone (on x86-64: i386's getpid through int 0x80), which must end the
//                      whole process by SIGSYS
//   --x32-call         the same with a system call of x86-64's other ABI (x32's getpid)
//   --thread-left      takes its rights away while a thread it started is still there, which must
//                      fail where the kernel has Landlock (the thread would keep every right)
//   --descriptors      takes its rights away as the animation renderer does, which may receive
//                      memory on its standard input and open no file: prints only what it can do
//                      with descriptors and files (FOLDER is left readable to Landlock, so that
//                      what the filter refuses shows on any kernel)
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <linux/landlock.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <string>
#include <string_view>
#include <thread>

#include "Sandbox.h"
#include "SvgSetUp.h"
#include "image/renderer/PassedDescriptor.h"

namespace {

void report(const char* what, bool allowed) {
    std::printf("%s: %s\n", what, allowed ? "allowed" : "refused");
    std::fflush(stdout);
}

void printLimit(const char* what, int resource) {
    rlimit limit{};
    getrlimit(resource, &limit);
    std::printf("%s: %llu\n", what, static_cast<unsigned long long>(limit.rlim_cur));
}

std::string firstFontFile() {
    FcInit();
    FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetSystem);
    FcChar8* file = nullptr;
    if (fonts && fonts->nfont > 0 && FcPatternGetString(fonts->fonts[0], FC_FILE, 0, &file) == FcResultMatch) {
        return reinterpret_cast<const char*>(file);
    }
    return {};
}

}  // namespace

// Whether the process status read from `status` says a seccomp filter holds the process.
bool seccompFilterOf(int status) {
    char text[4096];
    const ssize_t length = status < 0 ? -1 : pread(status, text, sizeof text - 1, 0);
    if (length <= 0) return false;
    text[length] = '\0';
    return std::strstr(text, "\nSeccomp:\t2\n") != nullptr;
}

// Takes the rights away while a thread started before waits on a pipe; the thread then ends.
int withAThreadLeft() {
    int ends[2];
    if (pipe(ends) != 0) return 65;
    std::thread waiting([&] {
        char byte;
        (void)!read(ends[0], &byte, 1);
    });
    const bool entered = VectorRenderer::enterSandbox(VectorRenderer::setUp(), std::chrono::milliseconds(0));
    report("take the rights away with a thread left", entered);
    (void)!write(ends[1], "x", 1);
    waiting.join();
    return 0;
}

// Puts memory to receive on its standard input (a socket, as the renderer's is) and on another
// socket, as the kit passes it (before the limits: memory is a file, of a size past its own limit);
// returns the other socket's end to receive on, or -1.
int sendMemory() {
    int input[2], other[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, input) != 0 || socketpair(AF_UNIX, SOCK_STREAM, 0, other) != 0 ||
        dup2(input[0], STDIN_FILENO) < 0) {
        return -1;
    }
    const auto send = [](int socket) {
        const int memory = memfd_create("probe", MFD_CLOEXEC);
        if (memory < 0 || ftruncate(memory, 4096) != 0) return false;
        const char byte = 'x';
        const bool sent = UIKit::image::renderer::sendWithDescriptor(socket, &byte, 1, memory, 0) == 1;
        close(memory);
        return sent;
    };
    if (!send(input[1]) || !send(other[1])) return -1;
    return other[0];
}

// Takes the rights away as the animation renderer does (but for `folder`, left readable to Landlock),
// then tries what it may do with the memory waiting on its standard input and on the socket `other`,
// and with the file in `folder`.
int withDescriptors(const std::string& folder, int other) {
    if (other < 0) return 65;
    const int status = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (!VectorRenderer::enterSandbox({folder}, std::chrono::seconds(1),
                                      VectorRenderer::SandboxAccess::receivesDescriptors)) {
        return 65;
    }
    std::printf("seccomp: %s\n", seccompFilterOf(status) ? "yes" : "no");
    const std::string file = folder + "/outside.txt";
    report("open a file", openat(AT_FDCWD, file.c_str(), O_RDONLY | O_CLOEXEC) >= 0);
#ifdef SYS_open
    report("open a file by its older call", syscall(SYS_open, file.c_str(), O_RDONLY | O_CLOEXEC) >= 0);
#else
    report("open a file by its older call", false);
#endif
    const auto receive = [](int socket) {
        char byte;
        int memory = -1;
        if (UIKit::image::renderer::receiveWithDescriptor(socket, &byte, 1, memory) != 1 && memory >= 0) {
            close(memory);
            memory = -1;
        }
        return memory;
    };
    report("receive memory on another socket", receive(other) >= 0);
    const int memory = receive(STDIN_FILENO);
    report("receive memory on its standard input", memory >= 0);
    void* shared = memory < 0 ? MAP_FAILED : mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
    report("map the memory to draw into", shared != MAP_FAILED);
    report("map the memory as code",
           memory >= 0 && mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_SHARED, memory, 0) != MAP_FAILED);
    report("make the memory code", shared != MAP_FAILED && mprotect(shared, 4096, PROT_READ | PROT_EXEC) == 0);
    report("resize the memory", memory >= 0 && ftruncate(memory, 8192) == 0);
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 64;
    const std::string folder = argv[1];
    const std::string_view also = argc == 3 ? argv[2] : "";
    const int memorySocket = also == "--descriptors" ? sendMemory() : -1;
    if (!VectorRenderer::limitProcess(256LL * 1024 * 1024, 2)) return 65;
    printLimit("address space", RLIMIT_AS);
    printLimit("CPU seconds", RLIMIT_CPU);
    printLimit("file size", RLIMIT_FSIZE);
    printLimit("core size", RLIMIT_CORE);
    printLimit("descriptors", RLIMIT_NOFILE);
    std::printf("no new privileges: %d\n", prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0));
    std::printf("landlock: %s\n",
                syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) >= 1 ? "yes" : "no");
    const std::string font = firstFontFile();
    const pid_t parent = getppid();
    if (also == "--thread-left") return withAThreadLeft();
    if (also == "--descriptors") return withDescriptors(folder, memorySocket);
    // Read once the rights are gone: the file is made as it is read.
    const int status = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (font.empty() || !VectorRenderer::enterSandbox(VectorRenderer::setUp())) return 65;
    std::printf("seccomp: %s\n", seccompFilterOf(status) ? "yes" : "no");
    std::fflush(stdout);
    // The calls the filter must end the whole process at, not only the thread that made them: they
    // are made on a thread of their own, as the renderer draws on several.
    if (also == "--foreign-call") {
#if defined(__x86_64__)
        std::thread([] {
            long result = 20;  // i386's getpid
            asm volatile("int $0x80" : "+a"(result) : : "r8", "r9", "r10", "r11", "memory");
        }).join();
        report("a system call of another architecture", true);
#endif
        return 0;
    }
    if (also == "--x32-call") {
#if defined(__x86_64__)
        // Through x86-64's own entry, so the filter weighs it on any kernel (one built without x32
        // would answer ENOSYS after the filter let it through).
        std::thread([] {
            constexpr long kX32 = 0x40000000;
            syscall(kX32 | SYS_getpid);
        }).join();
        report("a system call of the x32 ABI", true);
#endif
        return 0;
    }

    report("read a font", open(font.c_str(), O_RDONLY | O_CLOEXEC) >= 0);
    report("read a file elsewhere", open((folder + "/outside.txt").c_str(), O_RDONLY | O_CLOEXEC) >= 0);
    report("write a file", open((folder + "/written.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600) >= 0);
    report("make a network socket", socket(AF_INET, SOCK_STREAM, 0) >= 0);
    report("make a local socket", socket(AF_UNIX, SOCK_STREAM, 0) >= 0);
    report("map new code",
           mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != MAP_FAILED);
    report("signal another process", kill(parent, 0) == 0);
    report("give a descriptor an owner to signal", fcntl(STDOUT_FILENO, F_SETOWN, parent) == 0);
    // Flags the kernel itself refuses (a thread needs CLONE_SIGHAND): only whether the filter lets
    // them through is told, by its ENOSYS, and nothing is started either way.
    const bool cloned = syscall(SYS_clone, CLONE_THREAD | CLONE_NEWNET, nullptr, nullptr, nullptr, 0) >= 0;
    report("start a thread in a network namespace of its own", cloned || errno != ENOSYS);
    std::atomic<bool> ran = false;
    std::thread([&] { ran = true; }).join();
    report("start a thread", ran);
    const pid_t child = fork();
    if (child == 0) _exit(0);
    report("start a process", child > 0);
    if (child > 0) waitpid(child, nullptr, 0);
    char* const arguments[] = {const_cast<char*>("/bin/true"), nullptr};
    execv("/bin/true", arguments);
    report("run a program", false);
    return 0;
}
