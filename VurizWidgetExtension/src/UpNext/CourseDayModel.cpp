// The up-next day, its lessons, the lesson window and the tap links.
#include "VurizWidgetExtension/UpNext/CourseDayModel.h"

#include <algorithm>

#include "AppLinkPaths/DeepLinkPath.h"
#include "VurizFoundation/DeviceUtilities.h"
#include "VurizWidgetExtension/ExtensionConstants.h"

namespace VurizWidgetExtension {

namespace DeepLinkPath = AppLinkPaths::DeepLinkPath;
using SharedModels::CourseActivityRemoteModel;

namespace {

// The picture of the placeholder lessons; never loaded, since the placeholder is drawn redacted.
constexpr std::string_view kPlaceholderPictureURL = "https://picsum.photos/200/300";

// Course and day ids come from the day, not the activity, and are copied into each lesson so that
// it can build its own link.
CourseDayModel::Lesson lessonOf(const CourseActivityRemoteModel& activity,
                                const SharedModels::CourseUpNextRemoteModel& day) {
    const std::string& id = activity.lessonInfo.id;
    // A day without a finished list leaves its lessons unfinished; the first test also guards the
    // dereference.
    const bool finished =
        day.finishedLessonIds && std::ranges::find(*day.finishedLessonIds, id) != day.finishedLessonIds->end();
    return CourseDayModel::Lesson{
        .courseId = day.courseId,
        .dayId = day.dayId,
        .id = id,
        .thumbnailImageResource = VurizUI::VIZImageResource::withURL(VurizFoundation::URLExt::URL(activity.imageUrl)),
        .title = activity.title,
        .isFinished = finished,
    };
}

CourseDayModel makePlaceholder() {
    const auto picture = VurizUI::VIZImageResource::withURL(Foundation::URL::fromString(kPlaceholderPictureURL));
    CourseDayModel day;
    day.number = 0;
    day.title = "기초부터 스피킹으로!";
    day.tagline = "\"How's the weather?\"";
    // These lessons set no course or day id, so widgetLink gives them the next-day link.
    day.lessons = {
        {.id = "__placeholder1__", .thumbnailImageResource = picture, .title = "Video Lesson", .isFinished = false},
        {.id = "__placeholder2__",
         .thumbnailImageResource = picture,
         .title = "Speaking Practice",
         .isFinished = false},
    };
    return day;
}

}  // namespace

std::optional<Foundation::URL> CourseDayModel::Lesson::widgetLink() const {
    // A lesson link needs both ids; with either one lacking, the tap goes to the next day instead.
    if (courseId && dayId) {
        return Foundation::URL::fromString(
            DeepLinkPath::courseLink(courseId, dayId, id, DeepLinkPath::CourseLinkSource::widget, deepLinkScheme()));
    }
    return Foundation::URL::fromString(DeepLinkPath::courseLink(DeepLinkPath::CoursePath::nextDay, deepLinkScheme()));
}

void CourseDayModel::Lesson::encode(Foundation::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("courseId", courseId);
    c.encode("dayId", dayId);
    c.encode("id", id);
    // Only the picture's address is written, and the key is left out altogether when there is
    // none.
    if (thumbnailImageResource && thumbnailImageResource->url()) {
        c.encode("thumbnailURL", thumbnailImageResource->url()->absoluteString());
    }
    c.encode("title", title);
    c.encode("isFinished", isFinished);
}

CourseDayModel::CourseDayModel(const SharedModels::CourseUpNextRemoteModel& remoteModel)
    : courseId(remoteModel.courseId),
      id(remoteModel.dayId),
      number(remoteModel.dayNumber),
      title(remoteModel.title),
      tagline(remoteModel.subtitle) {
    // Counted first so that the list is allocated once for both kinds of activity.
    const std::size_t optionalCount = remoteModel.optionalActivities ? remoteModel.optionalActivities->size() : 0;
    lessons.reserve(remoteModel.activities.size() + optionalCount);
    for (const auto& activity : remoteModel.activities) lessons.push_back(lessonOf(activity, remoteModel));
    if (remoteModel.optionalActivities) {
        // Optional activities go after the regular ones. The order matters, because
        // upcomingLessons and widgetLink both take the first unfinished lesson as the next one.
        for (const auto& activity : *remoteModel.optionalActivities) lessons.push_back(lessonOf(activity, remoteModel));
    }
}

const CourseDayModel& CourseDayModel::placeholder() {
    // Built on the first call and shared by later ones.
    static const CourseDayModel day = makePlaceholder();
    return day;
}

std::vector<CourseDayModel::Lesson> CourseDayModel::unfinishedLessons() const {
    std::vector<Lesson> result;
    std::ranges::copy_if(lessons, std::back_inserter(result), [](const Lesson& l) { return !l.isFinished; });
    return result;
}

std::vector<CourseDayModel::Lesson> CourseDayModel::upcomingLessons(std::size_t limit) const {
    const std::size_t n = lessons.size();
    // Both zero cases must leave here: the sizes are unsigned, so `limit - 1` and `n - 1` below
    // would wrap around.
    if (limit == 0 || n == 0) return {};
    const auto next = std::ranges::find_if(lessons, [](const Lesson& l) { return !l.isFinished; });
    // With the whole day finished, the window shows the day's first lessons.
    if (next == lessons.end())
        return {lessons.begin(), lessons.begin() + static_cast<std::ptrdiff_t>(std::min(limit, n))};
    const std::size_t u = static_cast<std::size_t>(next - lessons.begin());
    // The window starts at the next unfinished lesson and slides back when it would run past the
    // end. With 5 lessons and a limit of 3, next at index 1 gives 1 to 3; next at index 4 gives
    // last 4 and first 2, so two earlier lessons fill the window.
    const std::size_t last = std::min(n - 1, u + limit - 1);
    // The test avoids an unsigned underflow when the day is shorter than the limit: 2 lessons with
    // a limit of 3 give last 1, so first is 0 and both are returned.
    const std::size_t first = last >= limit - 1 ? last - (limit - 1) : 0;
    return {lessons.begin() + static_cast<std::ptrdiff_t>(first),
            lessons.begin() + static_cast<std::ptrdiff_t>(last + 1)};
}

std::optional<Foundation::URL> CourseDayModel::widgetLink() const {
    std::string link =
        DeepLinkPath::courseLink(courseId, id, std::nullopt, DeepLinkPath::CourseLinkSource::widget, deepLinkScheme());
    const auto next = std::ranges::find_if(lessons, [](const Lesson& l) { return !l.isFinished; });
    // The id is percent-encoded so that a character such as `&` in it cannot end the parameter
    // early. When all lessons are finished, the link names the day alone.
    if (next != lessons.end()) link += "&lesson=" + DeepLinkPath::percentEncodedQueryValue(next->id);
    return Foundation::URL::fromString(link);
}

}  // namespace VurizWidgetExtension
