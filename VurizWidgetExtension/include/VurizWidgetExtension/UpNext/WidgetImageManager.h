// The image manager of the widget extension: the one memory and disk image cache the up-next
// repository fills before it hands a day over and the lesson icons read synchronously.
//
// The process-wide manager uses the cache "default" and reports its loads on a serial queue of its
// own, never on the main queue: the widget host keeps the main thread waiting for a provider's
// answer while the loads finish. Made on first use; thread-safe.
//
//   auto image = widgetImageManager()->cache()->retrieveImageInMemoryCache(url.absoluteString());
#pragma once

#include <memory>

#include "ImageCache/ImageManager.h"

namespace VurizWidgetExtension {

// Returns the extension's image manager.
std::shared_ptr<ImageCache::ImageManager> widgetImageManager();

// Replaces the extension's image manager (null: a fresh one at the next call). Tests only.
void setWidgetImageManagerForTesting(std::shared_ptr<ImageCache::ImageManager> manager);

}  // namespace VurizWidgetExtension
