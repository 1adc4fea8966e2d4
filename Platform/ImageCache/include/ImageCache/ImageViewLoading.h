// Loading images into UIKit image views through the image cache.
//
// Each view has one current load. `setImage` shows the placeholder (none: no image), starts a load
// and applies its image when it ends, unless a newer call on the same view replaced it; then the
// older completion is told `superseded` and its image is never applied. An image already in memory
// is applied at once. Every completion runs exactly once, on the manager's callback queue (the main
// queue), after `setImage` returned. An absent source shows the placeholder and forgets the current
// load. `cancelDownloadTask` cancels the current load (its completion reports `cancelled`).
// Main-thread only.
//   ImageCache::setImage(view, ImageResource(url).asSource(), std::nullopt, {LoadOption::fade(0.2)}, done);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ImageCache/ImageManager.h"
#include "ImageCache/LoadOptions.h"
#include "UIKit/UIImageView.h"

namespace ImageCache {

// What the view shows while it loads.
enum class IndicatorType {
    none,      // nothing
    activity,  // the system activity indicator
};

// What a view's loading looks like now (for hosts and tests).
struct ImageViewLoadingState {
    IndicatorType indicatorType = IndicatorType::none;
    bool isLoading = false;                       // a load is current
    bool isIndicatorShown = false;                // the indicator is shown (loading with an indicator)
    std::optional<double> lastTransitionSeconds;  // the fade of the last applied image (none: shown at once)
    std::string lastProcessorIdentifier;          // the processor of the last started load
    std::uint64_t loadsStarted = 0;
};

// Sets the view's image from `source`; see the file comment. Returns the load's task (null when
// none was started: absent source or an image from memory). `manager` null: the shared manager.
std::shared_ptr<DownloadTask> setImage(const std::shared_ptr<UIKit::UIImageView>& view, std::optional<Source> source,
                                       std::optional<UIKit::UIImage> placeholder, const LoadOptions& options,
                                       RetrieveCompletion completion, std::shared_ptr<ImageManager> manager = nullptr);
// Cancels the view's current load.
void cancelDownloadTask(UIKit::UIImageView& view);
// Sets what the view shows while it loads; it stays for later loads.
void setIndicatorType(UIKit::UIImageView& view, IndicatorType type);
// Returns the view's loading state.
ImageViewLoadingState loadingState(const UIKit::UIImageView& view);

}  // namespace ImageCache
