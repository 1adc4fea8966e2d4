// Collector: a loopback collector for the pipeline's tests. It records every batch it receives,
// answers the statuses a test queues (200 once they run out; each may carry a Retry-After), answers
// 413 to batches over a size, 500 to batches holding a chosen event, 500 to a share of the requests
// drawn from a seed (the same batches fail whatever order they come in), can stall until released,
// and serves settings with a chosen status, body and encoding, or a body that never ends.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Foundation/AnyValue.h"
#include "Foundation/JSONSerialization.h"
#include "HTTP/Testing/TestServer.h"

namespace EventPipelineTesting {

// One answer to a batch.
struct Answer {
    int status = 200;
    std::string retryAfter;  // the Retry-After header's value; none when empty
};

struct Received {
    int status = 0;
    std::string authorization;
    std::string contentType;
    Foundation::AnyValue body;
};

class Collector {
public:
    Collector() {
        // A thread for each pipeline a test runs at once: an idle connection a pipeline keeps open
        // holds a thread of the server until it closes.
        server_.server().new_task_queue = [] { return new httplib::ThreadPool(48); };
        server_.server().Post("/v1/batch", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !stalled_; });
            Answer answer;
            Foundation::AnyValue body;
            try {
                body = Foundation::JSONSerialization::jsonObject(request.body);
            } catch (const std::exception&) {}
            const auto* batch = body["batch"].asArray();
            const bool tooLarge = batch && (batch->size() > mostEvents_ ||
                                            std::any_of(batch->begin(), batch->end(), [](const auto& event) {
                                                return event["event"] == Foundation::AnyValue("Too large");
                                            }));
            const bool failing =
                batch && std::any_of(batch->begin(), batch->end(), [this](const auto& event) {
                    return !failingEvent_.empty() && event["event"] == Foundation::AnyValue(failingEvent_);
                });
            if (tooLarge) {
                answer.status = 413;
            } else if (failing || (batch && drawsFailure(*batch))) {
                answer.status = 500;
            } else if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
            received_.push_back(Received{answer.status, request.get_header_value("Authorization"),
                                         request.get_header_value("Content-Type"), std::move(body)});
            response.status = answer.status;
            if (!answer.retryAfter.empty()) response.set_header("Retry-After", answer.retryAfter);
            changed_.notify_all();
        });
        server_.server().Get(
            R"(/v1/projects/([^/]+)/settings)", [this](const httplib::Request& request, httplib::Response& response) {
                std::lock_guard lock(mutex_);
                settingsPaths_.push_back(request.path);
                response.status = settingsStatus_;
                if (!settingsEncoding_.empty()) { response.set_header("Content-Encoding", settingsEncoding_); }
                if (endlessSettings_) {
                    // Blocks of JSON text until the client stops reading (or 1 GiB).
                    // (of a type the server does not compress on its own)
                    response.set_chunked_content_provider(
                        "application/octet-stream", [this](std::size_t offset, httplib::DataSink& sink) {
                            static const std::string block(64 * 1024, ' ');
                            if (offset >= (1u << 30) || !sink.write(block.data(), block.size())) { return false; }
                            settingsBytesSent_ += block.size();
                            return true;
                        });
                } else {
                    // An encoded body as it is: the server would compress JSON itself.
                    response.set_content(settingsBody_,
                                         settingsEncoding_.empty() ? "application/json" : "application/octet-stream");
                }
                changed_.notify_all();
            });
        server_.start();
    }
    ~Collector() {
        release();
        server_.stop();
    }

    // "127.0.0.1:<port>/v1": the host the pipeline is configured with.
    std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()) + "/v1"; }

    void answer(std::vector<int> statuses) {
        std::lock_guard lock(mutex_);
        answers_.clear();
        for (const int status : statuses) answers_.push_back(Answer{status});
    }
    void answer(std::vector<Answer> answers) {
        std::lock_guard lock(mutex_);
        answers_.assign(answers.begin(), answers.end());
    }
    // Answers 413 to a batch of more than `events` events, and to one holding an event "Too large".
    void refuseBatchesOver(std::size_t events) {
        std::lock_guard lock(mutex_);
        mostEvents_ = events;
    }
    // Serves `body` with `status`, under the Content-Encoding `encoding` when one is given.
    // Answers 500 to every batch holding an event named `event`.
    void failBatchesHolding(std::string event) {
        std::lock_guard lock(mutex_);
        failingEvent_ = std::move(event);
    }
    // Answers 500 to about one request in `oneIn`: drawn from `seed`, the batch's events and how often
    // that batch came before, so the draws do not hang on the order requests arrive in.
    void failOneIn(unsigned oneIn, std::uint64_t seed) {
        std::lock_guard lock(mutex_);
        failOneIn_ = oneIn;
        failSeed_ = seed;
    }
    void serveSettings(int status, std::string body, std::string encoding = {}) {
        std::lock_guard lock(mutex_);
        settingsStatus_ = status;
        settingsBody_ = std::move(body);
        settingsEncoding_ = std::move(encoding);
        endlessSettings_ = false;
    }
    // Serves a 200 whose body never ends; `settingsBytesSent` tells how much of it went out.
    void serveEndlessSettings() {
        std::lock_guard lock(mutex_);
        settingsStatus_ = 200;
        settingsEncoding_.clear();
        endlessSettings_ = true;
    }
    std::uint64_t settingsBytesSent() const { return settingsBytesSent_.load(); }
    void stall() {
        std::lock_guard lock(mutex_);
        stalled_ = true;
    }
    void release() {
        std::lock_guard lock(mutex_);
        stalled_ = false;
        changed_.notify_all();
    }

    std::vector<Received> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::vector<std::string> settingsPaths() const {
        std::lock_guard lock(mutex_);
        return settingsPaths_;
    }
    // The events of every batch answered with a 2xx, in arrival order.
    std::vector<Foundation::AnyValue> acceptedEvents() const {
        std::lock_guard lock(mutex_);
        std::vector<Foundation::AnyValue> events;
        for (const auto& r : received_) {
            if (r.status < 200 || r.status > 299) continue;
            if (const auto* batch = r.body["batch"].asArray())
                events.insert(events.end(), batch->begin(), batch->end());
        }
        return events;
    }
    // Waits (up to 20 s) until `count` settings requests have arrived; returns whether they did.
    bool waitForSettingsRequests(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return settingsPaths_.size() >= count; });
    }
    // Waits (up to 20 s) until batches answered with a 2xx hold `count` events; returns whether they do.
    bool waitForAcceptedEvents(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
            std::size_t events = 0;
            for (const auto& r : received_) {
                if (r.status < 200 || r.status > 299) continue;
                if (const auto* batch = r.body["batch"].asArray()) events += batch->size();
            }
            return events >= count;
        });
    }
    // Waits (up to 20 s) until `count` batches have arrived; returns whether they did.
    bool waitForBatches(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return received_.size() >= count; });
    }

private:
    // Under `mutex_`.
    bool drawsFailure(const Foundation::AnyValue::Array& batch) {
        if (failOneIn_ == 0) return false;
        std::string ids;
        for (const auto& event : batch) {
            if (const auto* id = event["messageId"].asString()) ids += *id + ",";
        }
        // splitmix64 of the seed, the batch and its attempt: the same draws on every run.
        std::uint64_t x = failSeed_ ^ std::hash<std::string>{}(ids) ^ (0x9e3779b97f4a7c15ull * ++attempts_[ids]);
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        x ^= x >> 31;
        return x % failOneIn_ == 0;
    }

    HTTP::Testing::TestServer server_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Answer> answers_;
    std::size_t mostEvents_ = std::numeric_limits<std::size_t>::max();
    std::string failingEvent_;
    unsigned failOneIn_ = 0;
    std::uint64_t failSeed_ = 0;
    std::map<std::string, unsigned> attempts_;
    std::vector<Received> received_;
    std::vector<std::string> settingsPaths_;
    int settingsStatus_ = 200;
    std::string settingsBody_ = R"({"integrations":{"Vuriz Collector":{"apiHost":"remote"}}})";
    std::string settingsEncoding_;
    bool endlessSettings_ = false;
    std::atomic<std::uint64_t> settingsBytesSent_{0};
    bool stalled_ = false;
};

}  // namespace EventPipelineTesting
