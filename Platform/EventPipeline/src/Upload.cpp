// Sending the queue to the collector: rounds of batches, one request at a time on the `work` queue,
// each body built from the batch's stored records as they are (they are JSON texts already), in the
// buffer the batch was read into; a
// failed round is tried again after an exponential back-off with jitter, and a timer sends every
// `flushInterval`.
#include <algorithm>
#include <cmath>

#include "PipelineImpl.h"
#include "Support.h"

namespace EventPipeline {

namespace {

constexpr std::string_view kBodyStart = "{\"batch\":[";
constexpr std::string_view kSentAt = "],\"sentAt\":\"";
constexpr std::string_view kBodyEnd = "\"}";
// The collector's answer to a batch says no more than its status: only its first bytes are read.
constexpr std::uint64_t kKeptAnswerBytes = 4096;

}  // namespace

void Pipeline::Impl::flush(bool explicitly, std::function<void(FlushReport)> completion) {
    sinceFlush = 0;
    queue->closeOpenBatch();
    std::weak_ptr<Impl> weak = weak_from_this();
    work->async([weak, explicitly, completion = std::move(completion)]() mutable {
        if (auto self = weak.lock()) self->startRound(explicitly, std::move(completion));
    });
}

// On `work`.
void Pipeline::Impl::startRound(bool explicitly, std::function<void(FlushReport)> completion) {
    if (completion) completions.push_back(std::move(completion));
    if (uploading) return;  // the round under way picks up every closed batch
    if (!isRunning() || (retry && !explicitly)) {
        finishRound();
        return;
    }
    if (retry) {
        retry->cancel();
        retry.reset();
    }
    uploading = true;
    report = {};
    sendNext();
}

// On `work`.
void Pipeline::Impl::finishRound() {
    uploading = false;
    roundBatches.clear();
    roundTried.clear();
    FlushReport done = report;
    done.keptBatches = static_cast<unsigned>(queue->closedBatches().size());
    report = {};
    auto waiting = std::move(completions);
    completions.clear();
    for (auto& completion : waiting) completion(done);
}

// On `work`: sends the oldest batch of the round that this process can claim.
void Pipeline::Impl::sendNext() {
    for (;;) {
        if (roundBatches.empty()) {
            // Batches closed while the round ran (a flush during a send) go in this round too.
            for (auto& batch : queue->closedBatches()) {
                if (!roundTried.contains(batch.path)) roundBatches.push_back(std::move(batch));
            }
            if (roundBatches.empty()) {
                finishRound();
                return;
            }
            std::reverse(roundBatches.begin(), roundBatches.end());  // taken from the back: oldest first
        }
        const auto batch = std::move(roundBatches.back());
        roundBatches.pop_back();
        roundTried.insert(batch.path);
        auto claim = queue->claim(batch);
        if (!claim) continue;  // sent by another process, or being sent by one
        if (claim->records().empty()) {
            queue->remove(std::move(*claim));
            continue;
        }
        HTTP::URLRequest request;
        request.url = detail::endpointURL(config.apiHost, "/batch");
        request.method = HTTP::HTTPMethod::post();
        request.headers.add("Content-Type", "application/json");
        request.headers.add("Authorization", "Basic " + detail::base64(config.writeKey + ":"));
        // The body is the batch's records, as stored, in a JSON array: put together where the file was read.
        const std::size_t events = claim->records().size();
        request.httpBody = claim->takeJoinedRecords(
            kBodyStart, ',', std::string(kSentAt) + detail::isoTimestamp(clock->now()) + std::string(kBodyEnd));
        request.timeoutInterval = config.requestTimeout;
        auto held = std::make_shared<detail::EventQueue::Claim>(std::move(*claim));
        std::weak_ptr<Impl> weak = weak_from_this();
        session->request(std::move(request))
            ->responseData(work, {.keptBodyBytes = kKeptAnswerBytes},
                           [weak, held, events](HTTP::DataResponse response) {
                               if (auto self = weak.lock()) self->onSent(*held, events, response);
                           });
        return;
    }
}

// On `work`.
void Pipeline::Impl::onSent(detail::EventQueue::Claim& claim, std::size_t events, const HTTP::DataResponse& response) {
    // A status whose answer was cut off (the connection dropped before its end) is no answer: the
    // collector may have failed after it, so the batch is sent again (its message ids let the
    // collector drop a copy).
    const auto* failure = response.result.asFailure();
    const bool cutOff = failure && failure->kind() == HTTP::HTTPClientError::Kind::sessionTaskFailed;
    const int status = response.response && !cutOff ? response.response->statusCode : 0;
    if (status >= 200 && status < 300) {
        queue->remove(std::move(claim));
        ++report.sentBatches;
        failures = 0;
        sendNext();
        return;
    }
    if (status >= 400 && status < 500 && status != 429) {
        log(LogLevel::warning, "the collector refused a batch of " + std::to_string(events) + " events with status " +
                                   std::to_string(status) + "; it is dropped");
        queue->remove(std::move(claim));
        ++report.droppedBatches;
        sendNext();
        return;
    }
    // The batches wait for the next round: on disk they go now rather than after the delay.
    runPendingSyncs();
    ++failures;
    const auto delay = backOff(failures);
    const std::string reason = status != 0
                                   ? "status " + std::to_string(status)
                                   : (response.result.asFailure() ? std::string(response.result.asFailure()->what())
                                                                  : std::string("no answer"));
    // A redirect is not followed when it would drop the batch (a 301, 302 or 303 resends a POST as a
    // GET without its body) or lead where the batch must not go: worth a warning, as no retry changes it.
    const bool redirected = status >= 300 && status < 400;
    log(redirected ? LogLevel::warning : LogLevel::info,
        std::string(redirected ? "the collector redirected a batch, which was not followed"
                               : "sending a batch failed") +
            " (" + reason + "); trying again in " +
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(delay).count()) + " ms");
    std::weak_ptr<Impl> weak = weak_from_this();
    retry = scheduler->scheduleAfter(delay, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->work->async([weak] {
            if (auto self = weak.lock()) {
                self->retry.reset();
                self->startRound(false, nullptr);
            }
        });
    });
    finishRound();
}

Dispatch::Duration Pipeline::Impl::backOff(unsigned failureCount) {
    const double base = std::chrono::duration<double>(config.retryBaseDelay).count();
    const double cap = std::chrono::duration<double>(config.retryMaximumDelay).count();
    const double full = std::min(cap, base * std::pow(2.0, std::min(failureCount, 30u) - 1.0));
    const double taken = std::uniform_real_distribution<double>(0.0, full / 2)(jitter);
    return Dispatch::fromSeconds(full - taken);
}

void Pipeline::Impl::scheduleTick() {
    if (config.flushInterval.count() <= 0) return;
    std::weak_ptr<Impl> weak = weak_from_this();
    auto action = scheduler->scheduleAfter(config.flushInterval, [weak] {
        if (auto self = weak.lock()) {
            if (self->queue->eventCount() > 0) self->flush(false, nullptr);
            self->scheduleTick();
        }
    });
    std::lock_guard lock(timerMutex);
    timer = std::move(action);
}

}  // namespace EventPipeline
