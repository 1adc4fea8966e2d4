/*
 * Loads images into a view and keeps the progress of its latest load in a state object attached to
 * that view. Each setImage call takes a new load number and ends the previous load, then finishes
 * at once for an absent source or a memory cache hit, or else asks the manager. The manager's
 * callback compares its number with the current one, so a late result cannot replace a newer
 * image.
 */
#include "ImageCache/ImageViewLoading.h"

namespace ImageCache {
namespace {

struct ViewState {
    ImageViewLoadingState observable;
    std::uint64_t currentLoad = 0;  // 0: none
    std::shared_ptr<DownloadTask> task;
};

// The address of this constant is the key, not its value, so every lookup must use this same
// object.
const char kStateKey = 0;

std::shared_ptr<ViewState> stateOf(UIKit::UIImageView& view) {
    auto state = std::static_pointer_cast<ViewState>(view.associatedObject(&kStateKey));
    if (!state) {
        state = std::make_shared<ViewState>();
        view.setAssociatedObject(&kStateKey, state);
    }
    return state;
}

// Drops the task without cancelling it; its callback still runs, but no longer matches
// currentLoad.
void endCurrent(ViewState& state) {
    state.currentLoad = 0;
    state.task = nullptr;
    state.observable.isLoading = false;
    state.observable.isIndicatorShown = false;
}

}  // namespace

std::shared_ptr<DownloadTask> setImage(const std::shared_ptr<UIKit::UIImageView>& view, std::optional<Source> source,
                                       std::optional<UIKit::UIImage> placeholder, const LoadOptions& options,
                                       RetrieveCompletion completion, std::shared_ptr<ImageManager> manager) {
    if (!manager) manager = ImageManager::shared();
    const auto state = stateOf(*view);
    const std::uint64_t load = ++state->observable.loadsStarted;
    // Done before the early returns so that they also retire an older load: if load 3 is running
    // and call 4 hits the memory cache, currentLoad is 0 and load 3 reports superseded.
    endCurrent(*state);
    if (!source) {
        view->setImage(std::move(placeholder));
        if (completion) {
            manager->callbackQueue()->async([completion = std::move(completion)] {
                completion(RetrieveResultOrError::failure(ImageCacheError::invalidSource("no source was given")));
            });
        }
        return nullptr;
    }
    const auto processor = effectiveProcessor(options);
    state->observable.lastProcessorIdentifier = processor->identifier();
    const auto cache = targetCache(options) ? targetCache(options) : manager->cache();
    // The key pairs the source with the processor identifier, so an image processed differently is
    // not taken for a hit. On a hit the placeholder is not shown.
    if (auto image = cache->retrieveImageInMemoryCache(source->cacheKey(), processor->identifier())) {
        view->setImage(*image);
        state->observable.lastTransitionSeconds = std::nullopt;
        if (completion) {
            manager->callbackQueue()->async([completion = std::move(completion), image = *image, source = *source] {
                completion(RetrieveResultOrError::success({image, CacheType::memory, source, nullptr}));
            });
        }
        return nullptr;
    }
    view->setImage(std::move(placeholder));
    // Must be set before retrieveImage, whose callback checks it and could run before that call
    // returns.
    state->currentLoad = load;
    state->observable.isLoading = true;
    state->observable.isIndicatorShown = state->observable.indicatorType != IndicatorType::none;
    const std::optional<double> fade = fadeDuration(options);
    // A weak reference, so a running load does not keep the view alive. If the view is gone, the
    // completion still gets the real result.
    std::weak_ptr<UIKit::UIImageView> weakView = view;
    auto task = manager->retrieveImage(
        *source, options,
        [weakView, load, fade, completion = std::move(completion)](const RetrieveResultOrError& result) {
            const auto view = weakView.lock();
            if (!view) {
                if (completion) completion(result);
                return;
            }
            const auto state = stateOf(*view);
            if (state->currentLoad != load) {
                // A newer call (or an absent source) replaced this load: never apply its image.
                if (completion) completion(RetrieveResultOrError::failure(ImageCacheError::superseded()));
                return;
            }
            // State is settled before the completion runs, so a completion may call setImage again
            // without its new load being cleared here. On failure the placeholder stays.
            endCurrent(*state);
            if (const auto* value = result.asSuccess()) {
                view->setImage(value->image);
                state->observable.lastTransitionSeconds = value->cacheType == CacheType::memory ? std::nullopt : fade;
            }
            if (completion) completion(result);
        });
    // If the callback has already run, currentLoad no longer matches, and a finished task is not
    // stored.
    if (state->currentLoad == load) state->task = task;
    return task;
}

// Leaves the state alone: isLoading stays set until the callback or the next setImage ends the
// load.
void cancelDownloadTask(UIKit::UIImageView& view) {
    const auto state = stateOf(view);
    if (state->task) state->task->cancel();
}

void setIndicatorType(UIKit::UIImageView& view, IndicatorType type) { stateOf(view)->observable.indicatorType = type; }

// Returns a copy, and defaults for a view without state, attaching nothing to it.
ImageViewLoadingState loadingState(const UIKit::UIImageView& view) {
    const auto state = std::static_pointer_cast<ViewState>(view.associatedObject(&kStateKey));
    return state ? state->observable : ImageViewLoadingState{};
}

}  // namespace ImageCache
