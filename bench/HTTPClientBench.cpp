// Small GET requests over one kept-alive loopback connection: the HTTP client's session against libcurl's
// multi interface driven directly (one reused easy handle), both talking to the same in-process server.
// Time is wall-clock per request; CPU is the whole process's (client, its transfer thread and the
// server), so the two rows differ by the client's own overhead.
//   cmake --build --preset release --target HTTPClientBench && build/release/bench/HTTPClientBench
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <future>
#include <memory>
#include <string>

#include "Dispatch/SerialQueue.h"
#include "HTTP/Session.h"
#include "HTTP/Testing/TestServer.h"

namespace {

HTTP::Testing::TestServer& server() {
    static auto* instance = [] {
        auto* s = new HTTP::Testing::TestServer();
        s->server().set_keep_alive_max_count(100'000'000);
        s->server().set_tcp_nodelay(true);  // no Nagle delay between the head and the body
        s->server().Get("/small", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(R"({"ok":true})", "application/json");
        });
        s->start();
        return s;
    }();
    return *instance;
}

void SessionSmallGet(benchmark::State& state) {
    auto session = HTTP::Session::create();
    auto queue = Dispatch::SerialQueue::create("bench");
    const auto url = server().url("/small");
    for (auto _ : state) {
        std::promise<bool> done;
        session->request(url)->validate()->responseData(queue, {}, [&done](HTTP::DataResponse response) {
            done.set_value(response.result.isSuccess());
        });
        if (!done.get_future().get()) state.SkipWithError("request failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SessionSmallGet)->UseRealTime()->MeasureProcessCPUTime()->MinTime(3);

std::size_t discard(char*, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(size * count, ' ');
    return size * count;
}

void CurlMultiSmallGet(benchmark::State& state) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    const auto url = server().url("/small");
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    for (auto _ : state) {
        body.clear();
        curl_multi_add_handle(multi, easy);
        int running = 1;
        while (running) {
            curl_multi_perform(multi, &running);
            if (running) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->data.result != CURLE_OK) state.SkipWithError("request failed");
        }
        curl_multi_remove_handle(multi, easy);
    }
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CurlMultiSmallGet)->UseRealTime()->MeasureProcessCPUTime()->MinTime(3);

}  // namespace
