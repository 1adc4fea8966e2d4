// A program for the kit's tests: limits itself and takes its rights away as the vector renderer does
// (Sandbox.h), then tries what the renderer must be able to do and what it must not, printing one
// line for each: "<what>: allowed" or "<what>: refused". Before that it prints its limits.
//   VurizVectorRendererSandboxProbe FOLDER   (FOLDER holds a file "outside.txt")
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
#include <cstdio>
#include <string>
#include <thread>

#include "Sandbox.h"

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

int main(int argc, char** argv) {
    if (argc != 2) return 64;
    const std::string folder = argv[1];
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
    if (font.empty() || !VectorRenderer::enterSandbox(VectorRenderer::setUp())) return 65;

    report("read a font", open(font.c_str(), O_RDONLY | O_CLOEXEC) >= 0);
    report("read a file elsewhere", open((folder + "/outside.txt").c_str(), O_RDONLY | O_CLOEXEC) >= 0);
    report("write a file", open((folder + "/written.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600) >= 0);
    report("make a network socket", socket(AF_INET, SOCK_STREAM, 0) >= 0);
    report("make a local socket", socket(AF_UNIX, SOCK_STREAM, 0) >= 0);
    report("map new code",
           mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != MAP_FAILED);
    report("signal another process", kill(parent, 0) == 0);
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
