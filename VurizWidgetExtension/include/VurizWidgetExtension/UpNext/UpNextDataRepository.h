// UpNextDataRepository: reads the up-next file the main app leaves in the app group's container and
// loads the day's lesson pictures into the image cache before handing the day over.
//
// `fetch` reads "widget-up-next" afresh on every call, decodes it with a default JSON decoder and
// builds the day; no container, no file, an unreadable file or undecodable content give no day,
// silently. The pictures are then prefetched into the image manager's cache (memory included), so
// the lesson icons find them synchronously: for a family, only the pictures of the lessons it shows,
// each decoded at the size of an icon (`widgetLessonPictureProcessor()`). The prefetch has a deadline on the injected scheduler:
// when it passes, the prefetch is stopped and the day is handed over without the missing pictures,
// so a stalled download never keeps the widget from its timeline. Without pictures (or without a
// day) the completion is queued at once. The completion runs exactly once, on the completion queue.
//
//   UpNextDataRepository{}.fetch([](std::optional<CourseDayModel> day) { … });
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Dispatch/Scheduler.h"
#include "Foundation/URL.h"
#include "VurizWidgetExtension/UpNext/CourseDayModel.h"
#include "WidgetKit/WidgetFamily.h"

namespace Dispatch {
class Queue;
}
namespace ImageCache {
class ImageManager;
}

namespace VurizWidgetExtension {

class UpNextDataRepository {
public:
    // How long `fetch` waits for the pictures by default.
    static constexpr std::chrono::seconds defaultPrefetchDeadline{5};

    struct Dependencies {
        // Where pictures are loaded and kept; null: `widgetImageManager()`.
        std::shared_ptr<ImageCache::ImageManager> imageManager;
        // Times the deadline; null: the system scheduler.
        std::shared_ptr<Dispatch::Scheduler> scheduler;
        // Where the completion runs; null: the global pool.
        std::shared_ptr<Dispatch::Queue> completionQueue;
        // How long the prefetch may take.
        Dispatch::Duration prefetchDeadline = defaultPrefetchDeadline;
    };

    UpNextDataRepository() = default;
    explicit UpNextDataRepository(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

    // Reads the day, prefetches its pictures and calls `completion` once with the day, or none.
    void fetch(std::function<void(std::optional<CourseDayModel>)> completion) const;
    // As above, prefetching only the pictures of the lessons `family` shows.
    void fetch(WidgetKit::WidgetFamily family, std::function<void(std::optional<CourseDayModel>)> completion) const;

    // Returns the day of the up-next file in the app group's container, or none (no prefetch).
    static std::optional<CourseDayModel> readDay();
    // Returns the picture URLs of the day's lessons in order, duplicates kept.
    static std::vector<Foundation::URL> pictureURLs(const std::optional<CourseDayModel>& day);
    // Returns the picture URLs of the lessons `family` shows, in order, each once.
    static std::vector<Foundation::URL> pictureURLs(const std::optional<CourseDayModel>& day,
                                                    WidgetKit::WidgetFamily family);

private:
    void prefetch(std::optional<CourseDayModel> day, const std::vector<Foundation::URL>& urls,
                  std::function<void(std::optional<CourseDayModel>)> completion) const;

    Dependencies dependencies_;
};

}  // namespace VurizWidgetExtension
