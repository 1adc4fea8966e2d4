// The notification service extension program, run once per iteration on each sample push of
// demo/pushes as the system runs it: wall time from start to exit, the child's CPU time (user and
// system; the wall time of a rebuilt push is mostly the rebuild's wait) and its peak resident set
// (ru_maxrss). The avatar and the analytics collector are a loopback server; the app group stores
// the global market and a cached user id. The lesson reminder also runs with the collector down (a
// port nobody listens on): each run's event stays queued, so the later runs start with a backlog.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FigureReporter.h"
#include "Foundation/UserDefaults.h"
#include "HTTP/Testing/TestServer.h"
#include "TestSupport/TemporarySystemRoot.h"

extern char** environ;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Setup {
    Setup() {
        server.server().Get("/avatars/mina.png", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(readFile(std::string(VURIZ_DEMO_PUSHES) + "/avatars/mina.png"), "image/png");
        });
        server.server().Post("/v1/batch", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("{}", "application/json");
        });
        server.server().Post("/track/push/events", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("{}", "application/json");
        });
        server.start();
        auto suite = Foundation::UserDefaults::suite("group.com.vuriz");
        suite->set("lastResolvedMarketKey", Foundation::PlistValue::string("global"));
        suite->set("cachedLastSignedInUserIdDefaultsKey", Foundation::PlistValue::string("learner-1"));
    }
    TestSupport::TemporarySystemRoot root;
    HTTP::Testing::TestServer server;
};

// Made at the first run and removed by main after the runs: its system root is a temporary folder.
Setup* gSetup = nullptr;

Setup& setup() {
    if (!gSetup) gSetup = new Setup;
    return *gSetup;
}

// A loopback port nobody listens on: bound, then closed, so a connection to it is refused.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

void runPush(benchmark::State& state, const char* name, bool collectorDown = false) {
    auto& s = setup();
    const std::string base = "http://127.0.0.1:" + std::to_string(s.server.port());
    std::string push = readFile(std::string(VURIZ_DEMO_PUSHES) + "/" + name + ".json");
    for (auto at = push.find("AVATAR_BASE"); at != std::string::npos; at = push.find("AVATAR_BASE")) {
        push.replace(at, std::strlen("AVATAR_BASE"), base + "/avatars");
    }
    const std::string pushPath = s.root.write(std::string(name) + ".json", push).string();
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    const std::string host = "127.0.0.1:" + std::to_string(collectorDown ? closedPort() : s.server.port()) + "/v1";
    environment.push_back("VURIZ_ANALYTICS_API_HOST=" + host);
    environment.push_back("VURIZ_ANALYTICS_CDN_HOST=" + host);
    environment.push_back("VURIZ_CUSTOMER_MESSAGING_TRACK_URL=" + base + "/track");
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = VURIZ_NOTIFICATION_EXTENSION_PROGRAM;
    std::string pushArgument = pushPath;
    char* argv[] = {program.data(), pushArgument.data(), nullptr};

    long peakKilobytes = 0;
    double userSeconds = 0, systemSeconds = 0;
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
        peakKilobytes = std::max(peakKilobytes, usage.ru_maxrss);
        userSeconds += seconds(usage.ru_utime);
        systemSeconds += seconds(usage.ru_stime);
    }
    const double runs = std::max<double>(static_cast<double>(state.iterations()), 1);
    state.counters["peak_rss_MB"] = static_cast<double>(peakKilobytes) / 1024.0;
    state.counters["user_ms"] = userSeconds / runs * 1e3;
    state.counters["sys_ms"] = systemSeconds / runs * 1e3;
}

void BM_ChatMessage(benchmark::State& state) { runPush(state, "chat-message"); }
void BM_LessonReminder(benchmark::State& state) { runPush(state, "lesson-reminder"); }
void BM_MessagingCampaign(benchmark::State& state) { runPush(state, "messaging-campaign"); }
void BM_MalformedChat(benchmark::State& state) { runPush(state, "malformed-chat"); }
void BM_LessonReminderCollectorDown(benchmark::State& state) { runPush(state, "lesson-reminder", true); }

BENCHMARK(BM_ChatMessage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LessonReminder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MessagingCampaign)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MalformedChat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LessonReminderCollectorDown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    VurizBench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    delete gSetup;  // stops the server and removes the system root
    for (const char* push :
         {"ChatMessage", "LessonReminder", "MessagingCampaign", "MalformedChat", "LessonReminderCollectorDown"}) {
        const std::string name = std::string("BM_") + push + "/iterations:10/manual_time";
        if (const auto* r = reporter.result(name)) {
            VurizBench::printFigure(std::string(push) + " wall", r->time, "ms");
            VurizBench::printFigure(std::string(push) + " CPU (user+sys)",
                                    r->counters.at("user_ms") + r->counters.at("sys_ms"), "ms");
            VurizBench::printFigure(std::string(push) + " CPU user", r->counters.at("user_ms"), "ms");
            VurizBench::printFigure(std::string(push) + " CPU sys", r->counters.at("sys_ms"), "ms");
            VurizBench::printFigure(std::string(push) + " peak resident", r->counters.at("peak_rss_MB"), "MB");
        }
    }
    return 0;
}
