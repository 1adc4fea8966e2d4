// CourseDayModel: the course day the up-next widget draws — its number, title and tagline, and its
// lessons in display order, each with a picture resource, a title and a finished mark.
//
// Built from the up-next file the main app writes (`CourseDayModel(remoteModel)`), or the fixed
// placeholder day shown redacted while there is no data. The operations choose the lessons the
// layouts show and build the tap links; link values are percent-encoded by the link builders, and a
// link text that does not parse as a URL gives no link. Immutable value; safe to pass between threads.
//
//   CourseDayModel day(remote);
//   for (const auto& lesson : day.upcomingLessons(3)) { … lesson.widgetLink() … }
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Foundation/Coding.h"
#include "Foundation/URL.h"
#include "SharedModels/CourseUpNextRemoteModel.hpp"
#include "VurizUI/Images/VIZImageResource.h"

namespace VurizWidgetExtension {

struct CourseDayModel {
    struct Lesson {
        std::optional<std::string> courseId;  // copied from the day
        std::optional<std::string> dayId;     // copied from the day
        std::string id;
        // The lesson's picture: a URL and no ready image; none without a valid picture URL.
        std::optional<VurizUI::VIZImageResource> thumbnailImageResource;
        std::string title;
        bool isFinished = false;

        // Returns the link that opens this lesson: the course link with course, day and lesson ids
        // and the widget source when both ids are present, else the next-day course link. None when
        // the text does not parse as a URL.
        std::optional<Foundation::URL> widgetLink() const;

        // Writes the lesson as JSON (the picture as "thumbnailURL", the URL's text), for hosts.
        void encode(Foundation::Encoder& encoder) const;

        friend bool operator==(const Lesson&, const Lesson&) = default;
    };

    std::optional<std::string> courseId;
    std::optional<std::string> id;
    std::int64_t number = 0;
    std::string title;
    std::string tagline;
    std::vector<Lesson> lessons;

    CourseDayModel() = default;
    // Builds the day of an up-next file: one lesson per activity, then per optional activity; a
    // lesson is finished when the file's finished ids hold its id.
    explicit CourseDayModel(const SharedModels::CourseUpNextRemoteModel& remoteModel);

    // Returns the day shown redacted while there is no data (built once per process).
    static const CourseDayModel& placeholder();

    // Returns the lessons not finished, in order.
    std::vector<Lesson> unfinishedLessons() const;
    // Returns up to `limit` consecutive lessons starting at the first unfinished one, moved back
    // over finished lessons when fewer follow it; the first `limit` lessons when all are finished.
    std::vector<Lesson> upcomingLessons(std::size_t limit) const;
    // Returns the link of the day: the course link with its ids and the widget source, plus the
    // first unfinished lesson's id when there is one. None when the text does not parse as a URL.
    std::optional<Foundation::URL> widgetLink() const;

    static constexpr auto codingFields() {
        using M = CourseDayModel;
        using Foundation::field;
        return std::tuple{field("courseId", &M::courseId), field("id", &M::id),
                          field("number", &M::number),     field("title", &M::title),
                          field("tagline", &M::tagline),   field("lessons", &M::lessons)};
    }
    friend bool operator==(const CourseDayModel&, const CourseDayModel&) = default;
};

}  // namespace VurizWidgetExtension
