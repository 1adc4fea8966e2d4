// Running intents off the main thread.
#include "AppIntents/AppIntent.h"

#include <any>
#include <future>

#include "DeclarativeUI/Controls.h"
#include "Dispatch/ConcurrentQueue.h"

namespace AppIntents {

void AnyAppIntent::perform(std::function<void(IntentResult)> completion) const {
    // The block holds its own reference to the body instead of this, so the intent object may be
    // destroyed before the queue gets to run it.
    Dispatch::ConcurrentQueue::global()->async([body = body_, completion = std::move(completion)] {
        const IntentResult result = (*body)();
        if (completion) completion(result);
    });
}

IntentResult AnyAppIntent::performAndWait() const {
    // The promise is shared because std::function needs a copyable callable and a promise can only
    // be moved.
    auto done = std::make_shared<std::promise<IntentResult>>();
    std::future<IntentResult> result = done->get_future();
    perform([done](IntentResult value) { done->set_value(value); });
    return result.get();
}

DeclarativeUI::View Button(AnyAppIntent intent, DeclarativeUI::View label) {
    return DeclarativeUI::Button([intent] { intent.perform(); }, std::move(label), std::any(intent));
}

}  // namespace AppIntents
