// Reading the up-next day and prefetching its pictures with a deadline.
#include "VurizWidgetExtension/UpNext/UpNextDataRepository.h"

#include <algorithm>
#include <mutex>

#include "Dispatch/ConcurrentQueue.h"
#include "Foundation/DecodingError.h"
#include "Foundation/FileManager.h"
#include "Foundation/JSONDecoder.h"
#include "ImageCache/ImagePrefetcher.h"
#include "SharedModels/CourseUpNextRemoteModel.hpp"
#include "VurizWidgetExtension/AppGroupState.h"
#include "VurizWidgetExtension/UpNext/WidgetImageManager.h"

namespace VurizWidgetExtension {

namespace {

using Completion = std::function<void(std::optional<CourseDayModel>)>;

// One fetch waiting for its pictures: whichever comes first, the prefetch's completion or the
// deadline, hands the day over; the other finds it done.
class PendingFetch : public std::enable_shared_from_this<PendingFetch> {
public:
    PendingFetch(std::optional<CourseDayModel> day, Completion completion, std::shared_ptr<Dispatch::Queue> queue)
        : day_(std::move(day)), completion_(std::move(completion)), queue_(std::move(queue)) {}

    void start(const std::vector<Foundation::URL>& urls, const std::shared_ptr<ImageCache::ImageManager>& manager,
               Dispatch::Scheduler& scheduler, Dispatch::Duration deadline) {
        if (urls.empty()) {
            finish();
            return;
        }
        auto prefetcher = ImageCache::ImagePrefetcher::make(
            urls,
            {ImageCache::LoadOption::alsoPrefetchToMemory(),
             ImageCache::LoadOption::processor(widgetLessonPictureProcessor())},
            [self = shared_from_this()](const auto&, const auto&, const auto&) { self->finish(); }, manager);
        {
            std::lock_guard lock(mutex_);
            prefetcher_ = prefetcher;
        }
        // The timer holds the fetch weakly: once the day is handed over nothing is left to time out.
        auto timer = scheduler.scheduleAfter(deadline, [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->deadlinePassed();
        });
        {
            std::lock_guard lock(mutex_);
            if (finished_) {
                timer->cancel();
            } else {
                timer_ = std::move(timer);
            }
        }
        prefetcher->start();
    }

private:
    void deadlinePassed() {
        std::shared_ptr<ImageCache::ImagePrefetcher> prefetcher;
        {
            std::lock_guard lock(mutex_);
            prefetcher = prefetcher_.lock();
        }
        // Loads still running are cancelled first, so that a picture whose decode was cut is remembered
        // before the day is handed over (the host may end soon after); the prefetch's own completion
        // then finds the day handed over.
        if (prefetcher) prefetcher->stop();
        finish();
    }

    void finish() {
        std::shared_ptr<Dispatch::ScheduledAction> timer;
        Completion completion;
        {
            std::lock_guard lock(mutex_);
            if (finished_) return;
            finished_ = true;
            timer = std::move(timer_);
            completion = std::move(completion_);
        }
        if (timer) timer->cancel();
        queue_->async(
            [completion = std::move(completion), day = std::move(day_)]() mutable { completion(std::move(day)); });
    }

    std::optional<CourseDayModel> day_;
    Completion completion_;
    std::shared_ptr<Dispatch::Queue> queue_;
    std::mutex mutex_;
    bool finished_ = false;
    std::shared_ptr<Dispatch::ScheduledAction> timer_;
    std::weak_ptr<ImageCache::ImagePrefetcher> prefetcher_;  // the prefetcher keeps itself alive while it runs
};

}  // namespace

std::optional<CourseDayModel> UpNextDataRepository::readDay() {
    const auto container = appGroupContainerURL();
    if (!container) return std::nullopt;
    // Read in the container as it is judged now (the user's own, from the system root down), never
    // through a link in the file's place.
    const auto& files = Foundation::FileManager::defaultManager();
    std::error_code error;
    const Foundation::DataFolder folder = files.openDataFolder(container->path(), false, error);
    if (!folder) return std::nullopt;
    const auto contents =
        files.contents(folder, SharedModels::kCourseUpNextFileName, Foundation::FileManager::appGroupFileReadLimit);
    if (!contents) return std::nullopt;
    try {
        return CourseDayModel(Foundation::JSONDecoder().decode<SharedModels::CourseUpNextRemoteModel>(*contents));
    } catch (const Foundation::DecodingError&) {
        return std::nullopt;  // an undecodable file shows as no day
    }
}

std::vector<Foundation::URL> UpNextDataRepository::pictureURLs(const std::optional<CourseDayModel>& day) {
    std::vector<Foundation::URL> urls;
    if (!day) return urls;
    for (const auto& lesson : day->lessons) {
        if (lesson.thumbnailImageResource && lesson.thumbnailImageResource->url()) {
            urls.push_back(*lesson.thumbnailImageResource->url());
        }
    }
    return urls;
}

std::vector<Foundation::URL> UpNextDataRepository::pictureURLs(const std::optional<CourseDayModel>& day,
                                                               WidgetKit::WidgetFamily family) {
    std::vector<Foundation::URL> urls;
    if (!day) return urls;
    // The lessons each layout draws an icon for.
    std::vector<CourseDayModel::Lesson> shown;
    switch (family) {
        case WidgetKit::WidgetFamily::systemMedium:
            shown = day->upcomingLessons(2);
            break;
        case WidgetKit::WidgetFamily::systemLarge:
        case WidgetKit::WidgetFamily::systemExtraLarge:
            shown = day->upcomingLessons(3);
            break;
        case WidgetKit::WidgetFamily::systemSmall:
        case WidgetKit::WidgetFamily::accessoryCircular:
        case WidgetKit::WidgetFamily::accessoryRectangular:
        case WidgetKit::WidgetFamily::accessoryInline:
            shown = day->unfinishedLessons();
            if (shown.size() > 1) shown.resize(1);
            break;
    }
    for (const auto& lesson : shown) {
        if (!lesson.thumbnailImageResource || !lesson.thumbnailImageResource->url()) continue;
        const Foundation::URL& url = *lesson.thumbnailImageResource->url();
        if (std::find(urls.begin(), urls.end(), url) == urls.end()) urls.push_back(url);
    }
    return urls;
}

void UpNextDataRepository::fetch(std::function<void(std::optional<CourseDayModel>)> completion) const {
    std::optional<CourseDayModel> day = readDay();
    const std::vector<Foundation::URL> urls = pictureURLs(day);
    prefetch(std::move(day), urls, std::move(completion));
}

void UpNextDataRepository::fetch(WidgetKit::WidgetFamily family,
                                 std::function<void(std::optional<CourseDayModel>)> completion) const {
    std::optional<CourseDayModel> day = readDay();
    const std::vector<Foundation::URL> urls = pictureURLs(day, family);
    prefetch(std::move(day), urls, std::move(completion));
}

void UpNextDataRepository::prefetch(std::optional<CourseDayModel> day, const std::vector<Foundation::URL>& urls,
                                    std::function<void(std::optional<CourseDayModel>)> completion) const {
    auto queue = dependencies_.completionQueue ? dependencies_.completionQueue : Dispatch::globalQueue();
    auto scheduler = dependencies_.scheduler ? dependencies_.scheduler : Dispatch::Scheduler::system();
    auto manager = dependencies_.imageManager ? dependencies_.imageManager : widgetImageManager();
    auto pending = std::make_shared<PendingFetch>(std::move(day), std::move(completion), std::move(queue));
    pending->start(urls, manager, *scheduler, dependencies_.prefetchDeadline);
}

}  // namespace VurizWidgetExtension
