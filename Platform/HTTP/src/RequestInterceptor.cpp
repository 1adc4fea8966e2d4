/*
 * Passes a request through a list of adapters, and a failed one through a list of retriers, each
 * by recursion over an index. An adapter's result feeds the next adapter, while a retrier's
 * refusal hands the same question to the next retrier. Each step goes on inside the completion of
 * the one before, so no thread is blocked while an answer is awaited. The default hooks change
 * nothing and ask for no retry.
 */
#include "HTTP/RequestInterceptor.h"

#include <memory>

namespace HTTP {

void RequestInterceptor::adapt(URLRequest urlRequest, Session&, AdaptCompletion completion) {
    completion(Foundation::Result<URLRequest, Foundation::NSError>::success(std::move(urlRequest)));
}

void RequestInterceptor::retry(Request&, Session&, const HTTPClientError&, RetryCompletion completion) {
    completion(RetryResult::doNotRetry());
}

namespace {

// Runs adapters[index...] one after the other; each may answer on any thread.
void adaptFrom(std::shared_ptr<const std::vector<std::shared_ptr<RequestAdapter>>> adapters, std::size_t index,
               URLRequest urlRequest, Session& session, AdaptCompletion completion) {
    if (index == adapters->size()) {
        completion(Foundation::Result<URLRequest, Foundation::NSError>::success(std::move(urlRequest)));
        return;
    }
    auto& adapter = *(*adapters)[index];
    adapter.adapt(std::move(urlRequest), session,
                  [adapters, index, &session, completion](Foundation::Result<URLRequest, Foundation::NSError> result) {
                      // The first failure ends the chain: when the second of three adapters fails,
                      // the third never runs and the caller gets that failure.
                      if (const auto* adapted = result.asSuccess()) {
                          adaptFrom(adapters, index + 1, *adapted, session, completion);
                      } else {
                          completion(std::move(result));
                      }
                  });
}

// The first answer other than doNotRetry wins, and later retriers are not asked. The callback
// copies `error` but holds `request` and `session` by reference, so both must outlive the last
// answer.
void retryFrom(std::shared_ptr<const std::vector<std::shared_ptr<RequestRetrier>>> retriers, std::size_t index,
               Request& request, Session& session, const HTTPClientError& error, RetryCompletion completion) {
    if (index == retriers->size()) {
        completion(RetryResult::doNotRetry());
        return;
    }
    (*retriers)[index]->retry(request, session, error,
                              [retriers, index, &request, &session, error, completion](RetryResult result) {
                                  if (result.kind() == RetryResult::Kind::doNotRetry) {
                                      retryFrom(retriers, index + 1, request, session, error, completion);
                                  } else {
                                      completion(std::move(result));
                                  }
                              });
}

}  // namespace

void Interceptor::adapt(URLRequest urlRequest, Session& session, AdaptCompletion completion) {
    // The callbacks share this copy of the list, which keeps the adapters alive until the last has
    // answered.
    adaptFrom(std::make_shared<const std::vector<std::shared_ptr<RequestAdapter>>>(adapters_), 0, std::move(urlRequest),
              session, std::move(completion));
}

void Interceptor::retry(Request& request, Session& session, const HTTPClientError& error, RetryCompletion completion) {
    retryFrom(std::make_shared<const std::vector<std::shared_ptr<RequestRetrier>>>(retriers_), 0, request, session,
              error, std::move(completion));
}

}  // namespace HTTP
