// The extension's image manager.
#include "VurizWidgetExtension/UpNext/WidgetImageManager.h"

#include <mutex>

#include "Dispatch/SerialQueue.h"
#include "VurizUI/Images/ImageProcessors.h"

namespace VurizWidgetExtension {

namespace {
std::mutex managerMutex;
// The slot is created on first use. The reference is handed out unguarded, so a caller must hold
// managerMutex for as long as it uses it.
std::shared_ptr<ImageCache::ImageManager>& managerSlot() {
    static std::shared_ptr<ImageCache::ImageManager> slot;
    return slot;
}
}  // namespace

// The check and the creation share one lock, so concurrent first callers get the same manager and
// thus the same memory cache.
std::shared_ptr<ImageCache::ImageManager> widgetImageManager() {
    std::lock_guard lock(managerMutex);
    auto& slot = managerSlot();
    if (!slot) {
        slot = ImageCache::ImageManager::make({.callbackQueue = Dispatch::SerialQueue::create("widget images")});
    }
    return slot;
}

const ImageCache::ImageProcessorRef& widgetLessonPictureProcessor() {
    // The largest icon's side at 3 pixels a point: every icon is drawn at most this large.
    static constexpr double kSide = 54 * 3;
    // The prefetch and the lookup below both use this processor. Its identifier is part of the
    // cache key, so a different one on either side would make every lookup miss. The target is 54
    // * 3 = 162 pixels a side.
    static const ImageCache::ImageProcessorRef processor =
        std::make_shared<VurizUI::CoveringDownsamplingProcessor>(CoreGraphics::CGSize{kSide, kSide});
    return processor;
}

std::optional<UIKit::UIImage> widgetLessonPicture(const Foundation::URL& url) {
    return widgetImageManager()->cache()->retrieveImageInMemoryCache(url.absoluteString(),
                                                                     widgetLessonPictureProcessor()->identifier());
}

// Passing null empties the slot, and the next request then creates a default manager.
void setWidgetImageManagerForTesting(std::shared_ptr<ImageCache::ImageManager> manager) {
    std::lock_guard lock(managerMutex);
    managerSlot() = std::move(manager);
}

}  // namespace VurizWidgetExtension
