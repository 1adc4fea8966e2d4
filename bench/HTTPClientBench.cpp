// The HTTP client against a plain libcurl easy-interface loop (one reused handle), in one run, both
// talking to the same loopback server: small GETs over a kept-alive connection (requests per second
// and client CPU per request) and one 100 MiB download (throughput, and the peak resident memory of
// our download against the body's size).
//
// The small GETs run twice, each in a child process of this program pinned before it starts any
// thread: on two cores (the client's threads and the server may each have a core) and on one core
// (everything shares it, as on a busy or small machine), since our client hands work between two
// threads and libcurl's loop does not. The cores are the first of the ones this program may use.
// The libcurl loop is set up as a careful user would: it reserves the body from Content-Length, as
// ours does, and both read with the library's default buffer size.
//
// The server is this program's own minimal HTTP/1.1 responder (one thread per connection, fixed
// uncompressed answers written from static memory), so it costs little per request and its CPU is
// measured on its own threads and taken out of the client's figures; both sides are reported.
// Our requests complete on the caller's queue: the bench thread runs the main queue, to which the
// transfer thread posts each finished transfer. Every download's peak is taken from a trimmed heap,
// so memory the libcurl loop freed but the allocator kept does not count as ours.
//   cmake --build --preset release --target HTTPClientBench && build/release/bench/HTTPClientBench
#include <arpa/inet.h>
#include <curl/curl.h>
#include <sched.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "HTTP/Session.h"

namespace {

constexpr std::size_t largeBodyBytes = std::size_t{100} << 20;
constexpr int smallRequests = 20'000;
constexpr int rounds = 5;  // best of, for every figure

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The loopback server: answers GET /small with an 11-byte JSON body and GET /large with 100 MiB.
class Server {
public:
    Server() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 16);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        chunk_.assign(std::size_t{1} << 20, 'x');
        std::thread([this] { accept(); }).detach();
    }
    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // CPU seconds the server's connection threads have used so far.
    double cpu() const { return static_cast<double>(cpuNanoseconds_.load()) / 1e9; }

private:
    void accept() {
        for (;;) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            std::thread([this, connection] { serve(connection); }).detach();
        }
    }

    void serve(int connection) {
        const int on = 1;
        setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        static const std::string small =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n\r\n{\"ok\":true}";
        const std::string largeHead = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                      std::to_string(largeBodyBytes) + "\r\n\r\n";
        std::string pending;
        char buffer[8192];
        double last = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        for (;;) {
            const ssize_t n = read(connection, buffer, sizeof buffer);
            if (n <= 0) break;
            pending.append(buffer, static_cast<std::size_t>(n));
            for (auto end = pending.find("\r\n\r\n"); end != std::string::npos; end = pending.find("\r\n\r\n")) {
                const bool large = pending.compare(0, 11, "GET /large ") == 0;
                pending.erase(0, end + 4);
                if (!large) {
                    writeAll(connection, small.data(), small.size());
                } else {
                    writeAll(connection, largeHead.data(), largeHead.size());
                    for (std::size_t sent = 0; sent < largeBodyBytes; sent += chunk_.size()) {
                        writeAll(connection, chunk_.data(), chunk_.size());
                    }
                }
            }
            const double now = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            cpuNanoseconds_ += static_cast<std::int64_t>((now - last) * 1e9);
            last = now;
        }
        close(connection);
    }

    static void writeAll(int connection, const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = write(connection, data, size);
            if (n <= 0) return;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::string chunk_;
    std::atomic<std::int64_t> cpuNanoseconds_{0};
};

struct Measure {
    double seconds = 0;
    double clientCpu = 0;  // process CPU minus the server's
    double serverCpu = 0;
};

template <typename F>
Measure measure(const Server& server, F run) {
    const double serverBefore = server.cpu();
    const double cpuBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto start = std::chrono::steady_clock::now();
    run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double serverCpu = server.cpu() - serverBefore;
    return {seconds, cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore - serverCpu, serverCpu};
}

Measure best(const std::vector<Measure>& all) {
    return *std::min_element(all.begin(), all.end(),
                             [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
}

// Our session: one request at a time, its completion run by this thread's main queue.
bool sessionGet(HTTP::Session& session, const std::string& url, std::size_t* bodySize = nullptr) {
    bool ok = false;
    session.request(url)->validate()->responseData(Dispatch::mainQueue(), {}, [&](HTTP::DataResponse response) {
        ok = response.result.isSuccess();
        if (bodySize && ok) *bodySize = response.result.asSuccess()->size();
        Dispatch::MainQueue::shared()->stop();
    });
    Dispatch::MainQueue::shared()->run();
    return ok;
}

// libcurl's easy interface, as a careful program would use it: one handle, reused, and the body
// reserved whole from the head's Content-Length before its first bytes are stored.
class CurlLoop {
public:
    CurlLoop() {
        easy_ = curl_easy_init();
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    }
    ~CurlLoop() { curl_easy_cleanup(easy_); }
    bool get(const std::string& url, std::size_t* bodySize = nullptr) {
        body_.clear();
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        const bool ok = curl_easy_perform(easy_) == CURLE_OK;
        if (bodySize) *bodySize = body_.size();
        std::vector<std::uint8_t>().swap(body_);
        return ok;
    }

private:
    static std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
        auto& loop = *static_cast<CurlLoop*>(user);
        const std::size_t n = size * count;
        if (loop.body_.empty()) {
            curl_off_t length = -1;
            curl_easy_getinfo(loop.easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (length > static_cast<curl_off_t>(n)) loop.body_.reserve(static_cast<std::size_t>(length));
        }
        loop.body_.insert(loop.body_.end(), reinterpret_cast<std::uint8_t*>(data),
                          reinterpret_cast<std::uint8_t*>(data) + n);
        return n;
    }

    CURL* easy_ = nullptr;
    std::vector<std::uint8_t> body_;
};

// The process's resident memory ("VmRSS:") or its peak since the last reset ("VmHWM:"), in bytes.
std::size_t resident(const char* field = "VmHWM:") {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stoull(line.substr(std::strlen(field))) * 1024;
    }
    return 0;
}
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

void figure(const char* name, double ours, const char* unit, double theirs) {
    std::printf("%s: ours %.1f %s, libcurl %.1f %s, ratio %.2f\n", name, ours, unit, theirs, unit, ours / theirs);
}

// Pins this process to the first `cores` of the cores it may use; returns how many it got.
int pinToCores(int cores) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    }
    return sched_setaffinity(0, sizeof chosen, &chosen) == 0 ? taken : 0;
}

// The small GETs in this process: prints "<ours s> <ours client CPU s> <libcurl s> <libcurl client
// CPU s> <ours server CPU s> <libcurl server CPU s>" for the best round of each, then the same line
// for each round (ours and libcurl back to back).
int smallGets() {
    Server server;
    auto session = HTTP::Session::create();
    CurlLoop curl;
    const auto small = server.url("/small");
    sessionGet(*session, small);  // connect both before measuring
    curl.get(small);
    std::vector<Measure> oursSmall, curlSmall;
    for (int round = 0; round < rounds; ++round) {
        oursSmall.push_back(measure(server, [&] {
            for (int i = 0; i < smallRequests; ++i) {
                if (!sessionGet(*session, small)) std::fprintf(stderr, "a request failed\n");
            }
        }));
        curlSmall.push_back(measure(server, [&] {
            for (int i = 0; i < smallRequests; ++i) {
                if (!curl.get(small)) std::fprintf(stderr, "a request failed\n");
            }
        }));
    }
    const auto print = [](const Measure& ours, const Measure& theirs) {
        std::printf("%.9f %.9f %.9f %.9f %.9f %.9f\n", ours.seconds, ours.clientCpu, theirs.seconds, theirs.clientCpu,
                    ours.serverCpu, theirs.serverCpu);
    };
    print(best(oursSmall), best(curlSmall));
    for (int round = 0; round < rounds; ++round) print(oursSmall[round], curlSmall[round]);
    return 0;
}

// Runs the small GETs in a child pinned to `cores` cores and prints their figure lines. The rate's
// ratio swings from one round to the next on a shared machine (the threads' placement on the cores,
// the other programs), so its line also gives the range of the rounds' ratios: one figure alone says
// less than it seems to.
void smallGetsOn(const char* self, int cores, const char* placement) {
    const std::string command = std::string("'") + self + "' --small-gets " + std::to_string(cores);
    FILE* child = popen(command.c_str(), "r");
    std::vector<std::array<double, 6>> lines;  // the best rounds, then each round
    std::array<double, 6> line{};
    while (child && std::fscanf(child, "%lf %lf %lf %lf %lf %lf", &line[0], &line[1], &line[2], &line[3], &line[4],
                                &line[5]) == 6) {
        lines.push_back(line);
    }
    if (child) pclose(child);
    if (lines.size() != static_cast<std::size_t>(rounds) + 1 ||
        std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l[0] <= 0 || l[2] <= 0; })) {
        std::printf("small GETs on %s: the run failed\n", placement);
        return;
    }
    const auto [ours, oursCpu, theirs, theirsCpu, oursServer, theirsServer] = lines[0];
    double lowest = 0, highest = 0;
    for (std::size_t round = 1; round < lines.size(); ++round) {
        const double ratio = lines[round][2] / lines[round][0];  // rates: libcurl's seconds over ours
        lowest = round == 1 ? ratio : std::min(lowest, ratio);
        highest = std::max(highest, ratio);
    }
    std::printf("server CPU per small request, %s: ours %.2f us, libcurl %.2f us\n", placement,
                oursServer / smallRequests * 1e6, theirsServer / smallRequests * 1e6);
    std::printf(
        "small GET rate, %s: ours %.1f req/s, libcurl %.1f req/s, ratio %.2f (best rounds), %.2f-%.2f "
        "(each round's, %d rounds)\n",
        placement, smallRequests / ours, smallRequests / theirs, theirs / ours, lowest, highest, rounds);
    const std::string cpu = std::string("small GET client CPU per request, ") + placement;
    figure(cpu.c_str(), oursCpu / smallRequests * 1e6, "us/req", theirsCpu / smallRequests * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    Dispatch::MainQueue::shared();  // this thread is the main thread
    if (argc == 3 && std::string(argv[1]) == "--small-gets") {
        if (pinToCores(std::atoi(argv[2])) != std::atoi(argv[2])) return 1;
        return smallGets();
    }
    std::fflush(stdout);
    smallGetsOn(argv[0], 2, "two cores");
    std::fflush(stdout);
    smallGetsOn(argv[0], 1, "one core");
    std::fflush(stdout);

    Server server;
    auto session = HTTP::Session::create();
    CurlLoop curl;
    const auto small = server.url("/small");
    const auto large = server.url("/large");
    sessionGet(*session, small);  // connect both before measuring
    curl.get(small);

    std::vector<Measure> oursLarge, curlLarge;
    std::size_t peak = 0, growth = 0, curlGrowth = 0;
    for (int round = 0; round < rounds; ++round) {
        std::size_t size = 0;
        // Each download starts from the same heap: what the other side freed goes back to the system
        // instead of counting into the next peak.
        malloc_trim(0);
        resetPeakResident();
        std::size_t before = resident("VmRSS:");
        oursLarge.push_back(measure(server, [&] {
            if (!sessionGet(*session, large, &size) || size != largeBodyBytes)
                std::fprintf(stderr, "the download failed\n");
        }));
        peak = std::max(peak, resident());
        growth = std::max(growth, resident() - before);
        malloc_trim(0);
        resetPeakResident();
        before = resident("VmRSS:");
        curlLarge.push_back(measure(server, [&] {
            if (!curl.get(large, &size) || size != largeBodyBytes) std::fprintf(stderr, "the download failed\n");
        }));
        curlGrowth = std::max(curlGrowth, resident() - before);
    }
    const Measure oursDownload = best(oursLarge), curlDownload = best(curlLarge);

    figure("100 MiB download", largeBodyBytes / oursDownload.seconds / 1e6, "MB/s",
           largeBodyBytes / curlDownload.seconds / 1e6);
    // The process's whole peak (server, libcurl and the bench included), and what each download added to it.
    std::printf("100 MiB download peak resident: ours %.1f MB, body %.1f MB, ratio %.2f\n", peak / 1e6,
                largeBodyBytes / 1e6, static_cast<double>(peak) / largeBodyBytes);
    std::printf("100 MiB download resident growth: ours %.1f MB, body %.1f MB, ratio %.2f\n", growth / 1e6,
                largeBodyBytes / 1e6, static_cast<double>(growth) / largeBodyBytes);
    figure("100 MiB download resident growth against libcurl's", growth / 1e6, "MB", curlGrowth / 1e6);
    return 0;
}
