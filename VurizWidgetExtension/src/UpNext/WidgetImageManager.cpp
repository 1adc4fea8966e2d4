// The extension's image manager.
#include "VurizWidgetExtension/UpNext/WidgetImageManager.h"

#include <mutex>

#include "Dispatch/SerialQueue.h"

namespace VurizWidgetExtension {

namespace {
std::mutex managerMutex;
std::shared_ptr<ImageCache::ImageManager>& managerSlot() {
    static std::shared_ptr<ImageCache::ImageManager> slot;
    return slot;
}
}  // namespace

std::shared_ptr<ImageCache::ImageManager> widgetImageManager() {
    std::lock_guard lock(managerMutex);
    auto& slot = managerSlot();
    if (!slot) {
        slot = ImageCache::ImageManager::make({.callbackQueue = Dispatch::SerialQueue::create("widget images")});
    }
    return slot;
}

void setWidgetImageManagerForTesting(std::shared_ptr<ImageCache::ImageManager> manager) {
    std::lock_guard lock(managerMutex);
    managerSlot() = std::move(manager);
}

}  // namespace VurizWidgetExtension
