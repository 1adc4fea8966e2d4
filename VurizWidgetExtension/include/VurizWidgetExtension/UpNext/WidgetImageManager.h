// The image manager of the widget extension: the one memory and disk image cache the up-next
// repository fills before it hands a day over and the lesson icons read synchronously.
//
// The process-wide manager uses the cache "default" and reports its loads on a serial queue of its
// own, never on the main queue: the widget host keeps the main thread waiting for a provider's
// answer while the loads finish. Made on first use; thread-safe.
//
// Lesson pictures are loaded with `widgetLessonPictureProcessor()`: decoded straight at the pixels
// that cover the largest lesson icon (54 points) at the densest screen (3 pixels a point), never at
// the size they are stored at, and kept in memory under that processor's identifier.
//
//   auto image = widgetLessonPicture(url);     // from memory only
#pragma once

#include <memory>
#include <optional>

#include "Foundation/URL.h"
#include "ImageCache/ImageManager.h"
#include "UIKit/UIImage.h"

namespace VurizWidgetExtension {

// Returns the extension's image manager.
std::shared_ptr<ImageCache::ImageManager> widgetImageManager();

// Returns the processor lesson pictures are loaded with.
const ImageCache::ImageProcessorRef& widgetLessonPictureProcessor();

// Returns the lesson picture of `url` kept in the extension's memory cache, or none.
std::optional<UIKit::UIImage> widgetLessonPicture(const Foundation::URL& url);

// Replaces the extension's image manager (null: a fresh one at the next call). Tests only.
void setWidgetImageManagerForTesting(std::shared_ptr<ImageCache::ImageManager> manager);

}  // namespace VurizWidgetExtension
