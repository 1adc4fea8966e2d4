// The up-next layouts, the empty state and the rendering-mode reader.
#include "VurizWidgetExtension/UpNext/UpNextFamilyViews.h"

#include <string>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizLocalization/TextExt.h"
#include "VurizUI/ColorExt.h"
#include "VurizUI/UIColorExt.h"
#include "VurizWidgetExtension/ExtensionConstants.h"
#include "VurizWidgetExtension/UpNext/UpNextLessonViews.h"
#include "VurizWidgetExtension/WidgetSignedOutView.h"

namespace VurizWidgetExtension {

using namespace DeclarativeUI;
using Lesson = CourseDayModel::Lesson;
using VurizLocalization::VurizLocalizationKey;

namespace {

Color brandBlue() { return Color(VurizUI::UIColorExt::paletteLight1C49FFDark1C49FFAlias4()); }
Color finishedGreen() { return VurizUI::ColorExt::hex("29C195", 1); }

// Runs from the lighter blue at the top to the brand blue at the bottom, behind the medium and
// large headers when backgrounds are included.
View headerGradient() {
    return LinearGradient{Gradient({VurizUI::ColorExt::palette539AFB(), brandBlue()}), UnitPoint::top(),
                          UnitPoint::bottom()};
}

View upNextTitle() { return VurizLocalization::TextExt::text(VurizLocalizationKey::upNextWidgetLargeUpNextTitle); }

View checkmark() { return Image::systemName("checkmark.circle.fill").foregroundColor(finishedGreen()); }

// Returns `view` with `background` behind it when `include` holds, else `view` alone.
View withBackground(const View& view, bool include, View background) {
    // A background takes the size of the view it is put behind, so including or dropping it
    // changes the colours but not the layout.
    return include ? view.background(std::move(background), Alignment::center()) : view;
}

// Returns a link to the lesson around `label`, or the bare label when the lesson's link does not
// parse.
View lessonLink(const Lesson& lesson, View label) {
    // A bare label leaves a tap on that row to the widget-wide URL set by the entry's family view.
    const auto url = lesson.widgetLink();
    return url ? Link(url->absoluteString(), std::move(label)) : label;
}

// The lesson row of a list entry. It goes before the spacer beside it (layout priority 1), so that
// the title is not cut at half the entry's width.
View lessonRow(const Lesson& lesson, WidgetLessonIcon::Size size) {
    return View(UpNextLessonWidgetRow{{.imageModel = {lesson.thumbnailImageResource, size}, .title = lesson.title}})
        .layoutPriority(1);
}

// The lesson list: the empty state, or one entry per lesson keyed by its id.
View lessonList(const std::vector<Lesson>& lessons, const std::function<View(const Lesson&)>& entry) {
    // The empty case is handled first because a ForEach over no lessons would draw nothing at all.
    // The ids passed below serve as the identity of the entries, so they must be unique within one
    // list.
    if (lessons.empty()) return UpNextLessonsEmptyStateView{};
    return ForEach(lessons, [](const Lesson& l) { return l.id; }, entry);
}

}  // namespace

// The text is given all the room offered and centred in it, so the message sits in the middle of
// the list area rather than directly under the header.
View UpNextLessonsEmptyStateView::body() const {
    return VurizLocalization::TextExt::text(VurizLocalizationKey::upNextWidgetNoLessons)
        .font(Font::title2().bold())
        .frame(FlexibleFrame{.minWidth = 0,
                             .maxWidth = infinity,
                             .minHeight = 0,
                             .maxHeight = infinity,
                             .alignment = Alignment::center()});
}

View UpNextSmall::body() const {
    // Only the first unfinished lesson's icon is drawn, which matches the single picture the
    // repository loads for the small family. An icon for a second lesson would need that count
    // raised too, or it would usually show as the grey circle.
    const std::vector<Lesson> unfinished = day.unfinishedLessons();
    // The test guards front(), which is undefined on an empty vector. The condition given to
    // ifThen below could not do this, since the icon is already built by then.
    const View icon =
        unfinished.empty()
            ? EmptyView()
            : View(WidgetLessonIcon{{unfinished.front().thumbnailImageResource, WidgetLessonIcon::Size::large}});
    View header = HStack({.alignment = VerticalAlignment::top}, {ifThen(!unfinished.empty(), icon), Spacer(),
                                                                 View(VurizLogoView{}).foregroundColor(brandBlue())});
    // When room is short the title is served first (priority 2), then the tagline (priority 1).
    // The title may shrink to 70 percent of its size before it is cut, so 20 points can become 14,
    // while the tagline stops at 90 percent.
    View texts = VStack(
        {.alignment = HorizontalAlignment::leading, .spacing = 10},
        {upNextTitle().font(Font::caption()).foregroundColor(Color::secondary()).widgetAccentable(),
         VStack({.alignment = HorizontalAlignment::leading, .spacing = 2},
                {Text(widgetShownText(day.title)).font(Font::title3().bold()).minimumScaleFactor(0.7).layoutPriority(2),
                 Text(widgetShownText(day.tagline))
                     .font(Font::footnote().bold())
                     .minimumScaleFactor(0.9)
                     .layoutPriority(1)
                     .foregroundColor(brandBlue())})});
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 12}, {header, texts}).padding(10);
}

// Stacks a header band over at most two lessons. Finished lessons can appear among them, which is
// why each row has a place for a checkmark.
View UpNextMedium::body() const {
    View header = HStack({.alignment = VerticalAlignment::center},
                         {VStack({.alignment = HorizontalAlignment::leading, .spacing = 4},
                                 {upNextTitle().font(Font::caption()).widgetAccentable(),
                                  Text(widgetShownText(day.title)).font(Font::subheadline().bold())})
                              .layoutPriority(1),  // the texts before the spacer, as in the rows
                          Spacer(), VurizLogoView{}})
                      .padding(EdgeInsets{.top = 8, .leading = 20, .bottom = 8, .trailing = 20})
                      .foregroundColor(Color::white());
    // The background is added after the padding, so the gradient covers the whole band. Added
    // before it, the gradient would reach only as far as the texts and the logo.
    header = withBackground(header, includeBackgrounds, headerGradient());

    // The limit of two must agree with the picture list the repository builds for the medium
    // family. With a higher number here, the extra rows would have no picture loaded for them.
    View list = VStack({.alignment = HorizontalAlignment::leading, .spacing = 10},
                       {lessonList(day.upcomingLessons(2),
                                   [](const Lesson& lesson) {
                                       // The spacer pushes the checkmark to the trailing edge; an
                                       // unfinished lesson shows nothing there.
                                       View label = HStack({.alignment = VerticalAlignment::center},
                                                           {lessonRow(lesson, WidgetLessonIcon::Size::small), Spacer(),
                                                            ifThen(lesson.isFinished, checkmark())});
                                       // Marking the row as accentable puts it in the accent group
                                       // when the system tints the widget, along with the small
                                       // title in the header.
                                       return lessonLink(lesson, label).widgetAccentable();
                                   })})
                    .frame(FlexibleFrame{.minWidth = 0,
                                         .maxWidth = infinity,
                                         .minHeight = 0,
                                         .maxHeight = infinity,
                                         .alignment = Alignment::center()})
                    .padding(EdgeSet::leading(), 20)
                    .padding(EdgeSet::trailing(), 20);
    return VStack({.alignment = HorizontalAlignment::center}, {header, list, Spacer()});
}

// Stacks a taller header, which also carries the tagline, over at most three lessons, each drawn
// as a rounded card. The repository loads pictures for the same three.
View UpNextLarge::body() const {
    // A local copy lets the entry closure below hold the flag by value instead of capturing this
    // view.
    const bool backgrounds = includeBackgrounds;
    View header =
        VStack({.alignment = HorizontalAlignment::leading, .spacing = 16},
               {HStack({.alignment = VerticalAlignment::center},
                       {upNextTitle().font(Font::title2().bold()).widgetAccentable(), Spacer(), VurizLogoView{}}),
                VStack({.alignment = HorizontalAlignment::leading, .spacing = 6},
                       {Text(widgetShownText(day.title)).font(Font::headline().bold()),
                        Text(widgetShownText(day.tagline))
                            .font(Font::subheadline().bold())
                            .foregroundColor(Color::black())})})
            .padding(EdgeInsets{.top = 16, .leading = 20, .bottom = 12, .trailing = 20});
    // White is set on the outside as the default for the header. The tagline keeps its black
    // because a colour set closer to a text wins over one set further out.
    header = withBackground(header, backgrounds, headerGradient()).foregroundColor(Color::white());

    View list =
        VStack({.alignment = HorizontalAlignment::center, .spacing = 10},
               {lessonList(day.upcomingLessons(3),
                           [backgrounds](const Lesson& lesson) {
                               // Unlike the medium rows, an unfinished lesson gets a mark here
                               // too: a grey chevron in the place of the checkmark.
                               View mark = lesson.isFinished
                                               ? checkmark()
                                               : Image::systemName("chevron.right").foregroundColor(Color::secondary());
                               // The row content is held to 46 points before the padding is added,
                               // so a card is at most 46 + 6 + 6 = 58 points high. Three cards
                               // with two gaps of 10 then need at most 194 points.
                               View label =
                                   HStack({.alignment = VerticalAlignment::center},
                                          {lessonRow(lesson, WidgetLessonIcon::Size::medium), Spacer(), mark})
                                       .frame(FlexibleFrame{
                                           .minHeight = 0, .maxHeight = 46, .alignment = Alignment::center()})
                                       .padding(EdgeInsets{.top = 6, .leading = 12, .bottom = 6, .trailing = 12});
                               // The clip comes after the background so that the card's corners
                               // are rounded as well. Without a background it only trims the row's
                               // content.
                               label = withBackground(label, backgrounds, WidgetAssets::widgetRowBackground.color())
                                           .clipShape(RoundedRectangle(12, RoundedCornerStyle::continuous))
                                           .widgetAccentable();
                               // The link goes around the finished card, so its padding belongs to
                               // the tap target too.
                               return lessonLink(lesson, label);
                           })})
            .padding(EdgeInsets{.top = 8, .leading = 16, .bottom = 8, .trailing = 16});
    View content = VStack({.alignment = HorizontalAlignment::center}, {header, list, Spacer()});
    // This colour lies behind the header, the list and the spacer. The header's gradient and the
    // cards belong to the content and are therefore drawn over it.
    return withBackground(content, backgrounds, VurizDesignTokens::VurizColor::lightF4F6F9Dark090A0BAlt2().color());
}

// The mode is known only from the context at drawing time, so the layout is passed in as a
// function and built here for the mode found.
View WidgetRenderingModeReader::body(Context& context) const {
    return content(context.environment().widgetRenderingMode);
}

}  // namespace VurizWidgetExtension
