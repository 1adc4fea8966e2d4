// The streak widget's entry view, layouts, calendar dots and flame.
#include "VurizWidgetExtension/StreakWidgetViews.h"

#include <algorithm>
#include <limits>
#include <string>

#include "AppLinkPaths/DeepLinkPath.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/TimelineView.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/Calendar.h"
#include "Foundation/DateFormatter.h"
#include "Foundation/ProcessInfo.h"
#include "Foundation/URL.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/TextExt.h"
#include "VurizUI/UIColorExt.h"
#include "VurizWidgetExtension/ExtensionConstants.h"
#include "VurizWidgetExtension/WidgetSignedOutView.h"
#include "WidgetKit/WidgetAccentedRenderingMode.h"

namespace VurizWidgetExtension {

using namespace DeclarativeUI;
using SharedModels::StreakWidgetDayState;
using SharedModels::StreakWidgetState;
using SharedModels::StreakWidgetViewModel;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;
using VurizLocalization::VurizLocalizationKey;
namespace DeepLinkPath = AppLinkPaths::DeepLinkPath;

namespace {

// The number of day columns the dots show, whatever the length of the model's list.
constexpr int kDayColumns = 5;

// The small layout's padding, and what keeps its days text clear of the flame: the flame picture's size (its
// tip at the middle of its top), how far its edge lies from that middle down to where its leading lobe
// begins, how far the lobe reaches, the gap left before the flame, and how far the text may shrink to stay on
// its one line. Lengths in the picture's own points.
constexpr CGFloat kSmallPadding = 16;
constexpr CGSize kFlamePictureSize{128, 165};
constexpr CGFloat kFlameTipHalfWidth = 8;
constexpr CGFloat kFlameLobeTop = 44;
constexpr CGFloat kFlameLobeReach = 29;
// Below its top the lobe reaches further out, by this much for every point further down (to about 50 at 94).
constexpr CGFloat kFlameLobeWidening = 0.46;
constexpr CGFloat kDaysTextFlameGap = 4;
constexpr double kSmallDaysTextMinimumScale = 0.5;
// The medium layout's logo (its side) and the gap below it, above the count's row.
constexpr CGFloat kLogoSide = 24;
constexpr CGFloat kMediumLogoGap = 8;

View countText(const StreakWidgetViewModel& model) {
    return Text(std::to_string(model.streakCount))
        .font(VurizTextStyle::semibold34().font())
        .foregroundColor(VurizColor::light090A0BDarkFFFFFFAlt3().color());
}

View daysText(const StreakWidgetViewModel& model) {
    return VurizLocalization::TextExt::text(VurizLocalizationKey::streakWidgetDays(model.streakCount))
        .font(VurizTextStyle::semibold22().font())
        .foregroundColor(VurizColor::light090A0BDarkFFFFFFAlt3().color());
}

View tintedLogo() {
    return View(VurizLogoView{}).foregroundColor(Color(VurizUI::UIColorExt::paletteLight1C49FFDark1C49FFAlias4()));
}

std::string_view flameImageName(StreakWidgetState state) {
    switch (state) {
        case StreakWidgetState::normal:
            return WidgetAssets::streakFlameActiveAlternative.name;
        case StreakWidgetState::saveStreak:
            return WidgetAssets::streakFlameBlueAlternative.name;
        case StreakWidgetState::noStreak:
        case StreakWidgetState::atRisk:
        case StreakWidgetState::pending:
            break;
    }
    return WidgetAssets::streakFlameInactiveAlternative.name;
}

// The weekday letter of the column `offset` days before the base day, or nothing when the date
// cannot be formed.
View weekdayLetter(const StreakWidgetViewModel& model, Foundation::Date renderDate, int offset, CGFloat size) {
    const Foundation::Calendar calendar = Foundation::Calendar::current();
    const std::optional<Foundation::Date> base =
        model.generatedAt ? model.generatedDay(calendar) : std::optional<Foundation::Date>(renderDate);
    const auto date = base ? calendar.dateByAddingDays(offset, *base) : std::nullopt;
    if (!date) return EmptyView();
    Foundation::DateFormatter formatter;
    formatter.setDateFormat("EEEEE");
    return VurizLocalization::TextExt::text(VurizLocalizationKey::alreadyLocalized(formatter.string(*date)))
        .font(Font::system(size, Font::Weight::medium, Font::Design::standard))
        .foregroundColor(VurizColor::light363C4ADarkD1D8E4Alt3().color())
        // A letter keeps its own width even where the column above the dots is offered less.
        .fixedSize();
}

View dayDot(StreakWidgetDayState state, CGFloat side) {
    View dot;
    switch (state) {
        case StreakWidgetDayState::completed:
            dot = Image::named(std::string(WidgetAssets::streakCompletedIcon.name))
                      .resizable()
                      .scaledToFit()
                      .widgetAccentable();
            break;
        case StreakWidgetDayState::frozen:
            dot = Image::named(std::string(WidgetAssets::streakFrozenIcon.name))
                      .resizable()
                      .scaledToFit()
                      .widgetAccentable();
            break;
        case StreakWidgetDayState::incomplete:
            dot = Circle().fill(Color(VurizUI::UIColorExt::paletteLightE9E9E9Dark4D4D4D()));
            break;
    }
    // A square of `side`, smaller where the widget leaves the dots less height (the smaller phone's medium
    // widget, or letters of a script that sets taller lines), so the column keeps its padding; its column
    // keeps the width `side` either way.
    return dot.aspectRatio(1, ContentMode::fit)
        .frame(FlexibleFrame{.minWidth = side, .maxWidth = side, .maxHeight = side, .alignment = Alignment::center()});
}

}  // namespace

View StreakFlameView::body() const {
    View flame = Image::named(std::string(flameImageName(state))).resizable().scaledToFit();
    if (Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(18)) {
        flame = AnyView(
            WidgetKit::widgetAccentedRenderingMode(flame, WidgetKit::WidgetAccentedRenderingMode::accentedDesaturated));
    }
    View badge = ifThen(state == StreakWidgetState::atRisk,
                        Image::systemName("exclamationmark.circle.fill")
                            .resizable()
                            .frame(atRiskIconSize, atRiskIconSize)
                            .foregroundColor(Color(VurizUI::UIColorExt::paletteFF9900()))
                            .background(Circle().fill(Color::white()).frame(atRiskIconSize - 4, atRiskIconSize - 4))
                            .offset(atRiskIconOffsetX, 0));
    return ZStack(Alignment::center(), {flame, badge});
}

double StreakCalendarDotsView::scale() const {
    if (!availableWidth) return 1;
    const double needed = dotCount * preferredDotSize + (dotCount - 1) * preferredSpacing;
    return std::min(1.0, *availableWidth / needed);
}

CGFloat StreakCalendarDotsView::letterSize() const { return std::max(preferredDotSize * scale() * 0.35, 10.0); }

View StreakCalendarDotsView::body() const {
    const double s = scale();
    const CGFloat side = preferredDotSize * s;
    const CGFloat letter = letterSize();
    const StreakWidgetViewModel dayModel = model;
    const bool labels = showDayLabels;
    return TimelineView(TimelineSchedule::everyMinute(), [dayModel, labels, side, letter, s,
                                                          spacing = preferredSpacing](const TimelineContext& timeline) {
        return HStack(
            {.alignment = VerticalAlignment::center, .spacing = spacing * s}, {ForEach(0, kDayColumns, [&](int i) {
                const StreakWidgetDayState state = i < static_cast<int>(dayModel.calendarDays.size())
                                                       ? dayModel.calendarDays[static_cast<std::size_t>(i)]
                                                       : StreakWidgetDayState::incomplete;
                return VStack({.alignment = HorizontalAlignment::center, .spacing = 4},
                              {ifThen(labels, weekdayLetter(dayModel, timeline.date, i - (kDayColumns - 1), letter)),
                               dayDot(state, side)});
            })});
    });
}

CGFloat StreakWidgetSmallView::daysTextRoom(CGSize size) const {
    // The flame is its picture fitted into its frame at the trailing edge, centred, then moved by its offset.
    // Its tip is the middle of the picture's top; lower down a lobe reaches out to the leading side. The days
    // text ends before the tip's edge, or before the lobe when the text's letters reach down beside it.
    const CGSize frame{std::min(size.width, flameMaxWidth), std::min(size.height, flameMaxHeight)};
    const CGFloat scale = std::min(frame.width / kFlamePictureSize.width, frame.height / kFlamePictureSize.height);
    const CGFloat middle = size.width - frame.width / 2 + flameOffsetX;
    const CGFloat pictureTop = size.height / 2 + flameOffsetY - kFlamePictureSize.height * scale / 2;
    // The letters stand on the text's baseline below the count; only their descenders reach lower.
    const CGFloat baseline = kSmallPadding + VurizTextStyle::semibold34().font().uiFont().lineHeight() +
                             VurizTextStyle::semibold22().font().uiFont().ascender();
    const CGFloat reach = baseline > pictureTop + kFlameLobeTop * scale ? kFlameLobeReach : kFlameTipHalfWidth;
    return std::max<CGFloat>(0, middle - reach * scale - kDaysTextFlameGap - kSmallPadding);
}

View StreakWidgetSmallView::body() const {
    return GeometryReader([self = *this](const GeometryProxy& geometry) {
        const CGSize size = geometry.size();
        return ZStack(Alignment::center(),
                      {HStack({.alignment = VerticalAlignment::center},
                              {Spacer(), View(StreakFlameView{.state = self.model.state})
                                             .frame(std::min(size.width, self.flameMaxWidth),
                                                    std::min(size.height, self.flameMaxHeight), Alignment::center())
                                             .offset(self.flameOffsetX, self.flameOffsetY)}),
                       VStack({.alignment = HorizontalAlignment::leading, .spacing = 0},
                              {countText(self.model).widgetAccentable(),
                               daysText(self.model)
                                   .lineLimit(1)
                                   .minimumScaleFactor(kSmallDaysTextMinimumScale)
                                   .frame(FlexibleFrame{.maxWidth = self.daysTextRoom(size),
                                                        .alignment = Alignment::leading()})
                                   .widgetAccentable(),
                               Spacer(),
                               HStack({.alignment = VerticalAlignment::center},
                                      {tintedLogo().widgetAccentable(), Spacer()})})
                           .padding(kSmallPadding)})
            .frame(size.width, size.height, Alignment::center())
            .clipped();
    });
}

CGFloat StreakWidgetMediumView::countRowRoom(CGSize size) const {
    // The flame is its picture fitted into a frame `flameWidth` wide and as high as the widget plus the bottom
    // offset it runs past, centred in that frame, whose trailing edge runs `flameTrailingOffset` past the
    // widget's; the row it stands in centres it vertically after the bottom offset. Its tip is the middle of
    // the picture's top; lower down a lobe reaches out to the leading side. The row ends before the tip's
    // edge, or before the lobe where the row reaches down beside it.
    const CGFloat scale =
        std::min(flameWidth / kFlamePictureSize.width, (size.height - flameBottomOffset) / kFlamePictureSize.height);
    const CGFloat middle = size.width - flameTrailingOffset - flameWidth / 2;
    const CGFloat pictureTop = (size.height - (kFlamePictureSize.height * scale + flameBottomOffset)) / 2;
    // The row stands below the logo and its gap, as high as the count's line; down to its bottom the lobe widens.
    const CGFloat rowBottom =
        kSmallPadding + kLogoSide + kMediumLogoGap + VurizTextStyle::semibold34().font().uiFont().lineHeight();
    const CGFloat depth = (rowBottom - pictureTop) / scale;
    const CGFloat reach =
        depth > kFlameLobeTop ? kFlameLobeReach + kFlameLobeWidening * (depth - kFlameLobeTop) : kFlameTipHalfWidth;
    return std::max<CGFloat>(0, middle - reach * scale - kDaysTextFlameGap - kSmallPadding);
}

View StreakWidgetMediumView::body() const {
    return GeometryReader([self = *this](const GeometryProxy& geometry) {
        const CGFloat width = geometry.size().width;
        View column = VStack(
            {.alignment = HorizontalAlignment::leading, .spacing = 0},
            {VStack({.alignment = HorizontalAlignment::center}, {tintedLogo().widgetAccentable()}),
             Spacer().frame(std::nullopt, kMediumLogoGap),
             // At its ideal width, up to the flame: a long days text then shrinks on its one line.
             HStack(
                 {.alignment = VerticalAlignment::firstTextBaseline, .spacing = self.countDaysSpacing},
                 {countText(self.model),
                  daysText(self.model).lineLimit(1).minimumScaleFactor(kSmallDaysTextMinimumScale).widgetAccentable()})
                 .frame(
                     FlexibleFrame{.maxWidth = self.countRowRoom(geometry.size()), .alignment = Alignment::leading()}),
             // No least length: where the column is short (the smaller phone) the dots take the room.
             Spacer(0),
             StreakCalendarDotsView{.model = self.model,
                                    .availableWidth = width - 32,
                                    .showDayLabels = true,
                                    .dotCount = 5,
                                    .preferredDotSize = 32,
                                    .preferredSpacing = 16}});
        return ZStack(Alignment::center(),
                      {HStack({.alignment = VerticalAlignment::center},
                              {Spacer(), View(StreakFlameView{.state = self.model.state})
                                             .frame(self.flameWidth, std::nullopt)
                                             .padding(EdgeSet::trailing(), self.flameTrailingOffset)
                                             .padding(EdgeSet::bottom(), self.flameBottomOffset)}),
                       HStack({.alignment = VerticalAlignment::center, .spacing = 0}, {column, Spacer()}).padding(16)});
    });
}

const StreakWidgetViewModel& StreakWidgetEntryView::defaultModel() {
    static const StreakWidgetViewModel model{
        .streakCount = 0,
        .state = StreakWidgetState::noStreak,
        .calendarDays = std::vector<StreakWidgetDayState>(5, StreakWidgetDayState::incomplete)};
    return model;
}

View StreakWidgetEntryView::body(Context& context) const {
    const WidgetFamily family = context.environment().widgetFamily;
    if (entry.isSignedOut) {
        View signedOut = WidgetSignedOutView{};
        return Foundation::URL::fromString(bareSchemeLink()) ? signedOut.widgetURL(bareSchemeLink()) : signedOut;
    }
    const StreakWidgetViewModel& model = entry.streak ? *entry.streak : defaultModel();
    const bool medium = family == WidgetFamily::systemMedium;
    View layout = medium ? View(StreakWidgetMediumView{.model = model}) : View(StreakWidgetSmallView{.model = model});
    const std::string link = DeepLinkPath::streakWidgetLink(
        DeepLinkPath::StreakWidgetLinkSource::widget,
        medium ? DeepLinkPath::StreakWidgetSize::medium : DeepLinkPath::StreakWidgetSize::small, deepLinkScheme());
    return Foundation::URL::fromString(link) ? layout.widgetURL(link) : layout;
}

}  // namespace VurizWidgetExtension
