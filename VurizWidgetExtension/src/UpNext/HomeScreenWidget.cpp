// The up-next widget's declaration, provider, entry view and family dispatch.
#include "VurizWidgetExtension/UpNext/HomeScreenWidget.h"

#include "AppLinkPaths/DeepLinkPath.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Views.h"
#include "Dispatch/ConcurrentQueue.h"
#include "Foundation/ProcessInfo.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizWidgetExtension/AppGroupState.h"
#include "VurizWidgetExtension/ExtensionConstants.h"
#include "VurizWidgetExtension/UpNext/UpNextFamilyViews.h"
#include "VurizWidgetExtension/WidgetSignedOutView.h"

namespace VurizWidgetExtension {

using namespace DeclarativeUI;
namespace DeepLinkPath = AppLinkPaths::DeepLinkPath;
using VurizLocalization::VurizLocalizationKey;

namespace {

// Returns `view` opening `url` when there is one, else `view` without a link.
View withWidgetURL(const View& view, const std::optional<Foundation::URL>& url) {
    // A link that fails to parse reaches this point as nullopt, so the widget is still drawn and
    // merely sets no URL of its own.
    return url ? view.widgetURL(url->absoluteString()) : view;
}

}  // namespace

// ---- Provider ----

Provider::Provider(UpNextDataRepository repository, std::shared_ptr<Dispatch::Queue> taskQueue)
    : repository_(std::move(repository)), taskQueue_(taskQueue ? std::move(taskQueue) : Dispatch::globalQueue()) {}

// Answers at once without touching the repository. The missing day makes the entry view draw its
// redacted sample, and the false flag keeps the signed-out invitation from taking its place.
SimpleEntry Provider::placeholder(const WidgetKit::TimelineProviderContext& context) const {
    return SimpleEntry{.date = context.now(), .day = std::nullopt, .isSignedOut = false};
}

// Shared by the snapshot and the timeline. The repository reads its file synchronously inside
// fetch, so the work is queued first and the caller returns immediately; the completion then runs
// later, on the queue the repository hands results over on.
void Provider::makeEntry(const WidgetKit::TimelineProviderContext& context,
                         std::function<void(SimpleEntry)> completion) const {
    // The request's budget runs from now; the signed-out rule's wait for the defaults ends with it.
    const auto deadline = Foundation::UserDefaults::Deadline::after(UserDefaultsExt::widgetRequestBudget);
    // Everything is captured by value because the block can run after this call has returned. It
    // is mutable so that the completion can be moved on into the inner closure instead of being
    // copied.
    taskQueue_->async([repository = repository_, context, deadline, completion = std::move(completion)]() mutable {
        // Only the pictures of the lessons this family shows are loaded.
        repository.fetch(context.family,
                         [context, deadline, completion = std::move(completion)](std::optional<CourseDayModel> day) {
                             // The moment and the signed-out rule are read once the pictures are in.
                             const Foundation::Date now = context.now();
                             // The deadline was fixed before the work was queued, so time spent
                             // reading the file and loading pictures shortens the wait that is
                             // left here.
                             const bool signedOut = UserDefaultsExt::isSignedOutForWidgets(deadline);
                             completion(SimpleEntry{.date = now, .day = std::move(day), .isSignedOut = signedOut});
                         });
    });
}

void Provider::getSnapshot(const WidgetKit::TimelineProviderContext& context,
                           std::function<void(SimpleEntry)> completion) const {
    makeEntry(context, std::move(completion));
}

void Provider::getTimeline(const WidgetKit::TimelineProviderContext& context,
                           std::function<void(WidgetKit::Timeline<SimpleEntry>)> completion) const {
    makeEntry(context, [completion = std::move(completion)](SimpleEntry entry) {
        // The timeline holds a single entry and asks for no later one, so the widget keeps showing
        // this day until a reload is requested from elsewhere.
        completion(WidgetKit::Timeline<SimpleEntry>{{std::move(entry)}, WidgetKit::TimelineReloadPolicy::never()});
    });
}

// ---- Views ----

std::optional<Foundation::URL> UpNextFamilyWidget::widgetLink(WidgetFamily family) const {
    // Without an id there is no particular day to open, so this test comes before the family
    // switch and sends every size to the next-day path.
    if (!day.id)
        return Foundation::URL::fromString(
            DeepLinkPath::courseLink(DeepLinkPath::CoursePath::nextDay, deepLinkScheme()));
    switch (family) {
        // In these sizes the lesson rows carry links of their own, so this URL answers taps that
        // land outside them.
        case WidgetFamily::systemMedium:
        case WidgetFamily::systemLarge:
        case WidgetFamily::systemExtraLarge:
            return Foundation::URL::fromString(DeepLinkPath::courseLink(
                day.courseId, day.id, std::nullopt, DeepLinkPath::CourseLinkSource::widget, deepLinkScheme()));
        case WidgetFamily::systemSmall:
        case WidgetFamily::accessoryCircular:
        case WidgetFamily::accessoryRectangular:
        case WidgetFamily::accessoryInline:
            // The remaining families leave the switch for the day's own link below. Naming them
            // instead of using a default lets the compiler warn when a family is added but not
            // handled.
            break;
    }
    return day.widgetLink();
}

View UpNextFamilyWidget::body(Context& context) const {
    const WidgetFamily family = context.environment().widgetFamily;
    // The day and family are copied into the closure because the rendering-mode reader below keeps
    // it and calls it from its own body, after this one has returned.
    auto layout = [day = day, family](bool includeBackgrounds) -> View {
        switch (family) {
            case WidgetFamily::systemMedium:
                return UpNextMedium{day, includeBackgrounds};
            case WidgetFamily::systemLarge:
            case WidgetFamily::systemExtraLarge:
                // Extra large reuses the large layout, and the repository likewise loads the same
                // three lessons' pictures for both.
                return UpNextLarge{day, includeBackgrounds};
            case WidgetFamily::systemSmall:
            case WidgetFamily::accessoryCircular:
            case WidgetFamily::accessoryRectangular:
            case WidgetFamily::accessoryInline:
                break;
        }
        // The small layout takes no background flag because it draws no background that would have
        // to be dropped.
        return UpNextSmall{day};
    };
    View content;
    // From version 18 on, the backgrounds are drawn only in full colour, so a tinted widget gets
    // the bare layout. On earlier systems the mode is not consulted and the backgrounds are always
    // included.
    if (Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(18)) {
        content = AnyView(WidgetRenderingModeReader{
            [layout](WidgetRenderingMode mode) { return layout(mode == WidgetRenderingMode::fullColor); }});
    } else {
        content = layout(true);
    }
    return withWidgetURL(content, widgetLink(family));
}

View VurizWidgetEntryView::body() const {
    View content;
    // Signed-out is tested before the day, because the day file may still be readable then and its
    // lessons must not be shown in place of the invitation.
    if (entry.isSignedOut) {
        content = withWidgetURL(WidgetSignedOutView{}, Foundation::URL::fromString(bareSchemeLink()));
    } else if (entry.day) {
        content = UpNextFamilyWidget{*entry.day};
    } else {
        // A day is missing when the shared container or its file cannot be read or decoded. Sample
        // content is drawn redacted in that case, so the shape of the layout stays without showing
        // the sample as real lessons.
        content = View(UpNextFamilyWidget{CourseDayModel::placeholder()}).redacted(RedactionReasons::placeholder());
    }
    // The zero minimum and infinite maximum make whichever branch was chosen fill the widget, with
    // smaller content centred in it.
    return HStack({.alignment = VerticalAlignment::center}, {content})
        .frame(FlexibleFrame{.minWidth = 0,
                             .maxWidth = infinity,
                             .minHeight = 0,
                             .maxHeight = infinity,
                             .alignment = Alignment::center()});
}

// ---- Configuration ----

WidgetKit::WidgetConfiguration HomeScreenWidget::body() const {
    auto configuration =
        WidgetKit::StaticConfiguration(kind, std::make_shared<const Provider>(repository),
                                       [](const SimpleEntry& entry) { return View(VurizWidgetEntryView{entry}); })
            .configurationDisplayName(VurizLocalizationKey::upNextWidgetSelectionTitle.localized())
            .description(VurizLocalizationKey::upNextWidgetSelectionDescription.localized())
            .supportedFamilies({WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge});
    // Version 17 and later add system margins around widget content. They are turned off so that
    // the header gradient can reach the edges and the layouts' own paddings are the only ones.
    if (Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(17)) {
        configuration = configuration.contentMarginsDisabled();
    }
    return configuration;
}

}  // namespace VurizWidgetExtension
