// Live-activity presentations and app intents, as the widget host answers them.
//
// Sizes follow the phone's screen: the lock-screen banner spans the screen less 16 points a side
// and takes its content's height, the system's content margins around the content (from system 17
// on, unless the configuration disables them); the expanded island spans the screen less 11 points
// a side and takes its content's height (84 to 160 points); the compact island is 37 points high
// with the camera's 126 points between its regions; the minimal island is a 37-point circle. The
// Dynamic Island is always dark and black.
#include "host/ActivityHost.h"

#include <algorithm>
#include <fstream>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/DecodingError.h"
#include "Foundation/FileManager.h"
#include "Foundation/ProcessInfo.h"
#include "Foundation/RawValue.h"
#include "Foundation/UserDefaults.h"
#include "WidgetKit/WidgetHost.h"

namespace WidgetKit::detail {

namespace {

using namespace DeclarativeUI;

constexpr CGFloat kIslandHeight = 37;
constexpr CGFloat kCameraWidth = 126;
constexpr CGFloat kCompactInset = 12;
constexpr CGFloat kRegionHeight = 25;  // the island's height less its rounded ends' margins
constexpr CGFloat kExpandedMinHeight = 84;
constexpr CGFloat kExpandedMaxHeight = 160;

CGFloat screenWidth(const Device& device) { return device.name == "phone2x" ? 375 : 393; }

// Reads the attributes or content state file, which the caller names (a pipe or device too). They
// are capped as the app group's files are: at most one byte past the cap is read, so an endless or
// huge input ends the request instead of the host's memory.
std::string readFile(const std::string& path, std::string_view what) {
    constexpr std::size_t limit = Foundation::FileManager::appGroupFileReadLimit;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw HostFailure("cannot read the " + std::string(what) + " file " + path);
    std::string text;
    char buffer[8192];
    while (in && text.size() <= limit) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw HostFailure("cannot read the " + std::string(what) + " file " + path);
    if (text.size() > limit) {
        throw HostUsageError("the " + std::string(what) + " file " + path + " holds more than " +
                             std::to_string(limit) + " bytes");
    }
    return text;
}

const ActivityConfiguration& findActivity(const std::vector<AnyWidget>& widgets, const std::string& kind) {
    std::string kinds;
    for (const AnyWidget& widget : widgets) {
        const ActivityConfiguration* activity = widget.asActivityConfiguration();
        if (!activity) continue;
        if (activity->kind() == kind) return *activity;
        kinds += (kinds.empty() ? "" : ", ") + activity->kind();
    }
    throw HostUsageError("--kind: no live activity of kind \"" + kind + "\" (the bundle has " +
                         (kinds.empty() ? std::string("none") : kinds) + ")");
}

std::string hexText(const Color& color, ColorScheme scheme) {
    const Color::Resolved c = color.resolve(scheme);
    const auto byte = [](double v) { return static_cast<int>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(c.red), byte(c.green), byte(c.blue));
    std::string result = text;
    if (c.opacity < 1) result += "/" + std::to_string(byte(c.opacity));
    return result;
}

template <class M>
std::optional<Color> recordedColor(const ViewRef& root) {
    for (const ViewRef& ref : root.findAll([](const ViewRef& r) { return r.modifier<M>() != nullptr; })) {
        if (const auto& color = ref.modifier<M>()->color) return color;
    }
    return std::nullopt;
}

std::optional<std::string> treeWidgetURL(const ViewRef& root) {
    for (const ViewRef& ref :
         root.findAll([](const ViewRef& r) { return r.modifier<WidgetURLModifier>() != nullptr; })) {
        if (const auto& url = ref.modifier<WidgetURLModifier>()->url) return url;
    }
    return std::nullopt;
}

// A compact region inset from the island's rounded end.
View compactRegion(const View& content, EdgeSet outerEdge) {
    return content.frame(std::nullopt, kRegionHeight)
        .frame(std::nullopt, kIslandHeight)
        .padding(outerEdge, kCompactInset);
}

struct Layout {
    View root;
    ProposedViewSize proposal;
    bool isIsland = true;
};

Layout layoutFor(const ActivityConfiguration& activity, const ActivityPresentations& presentations,
                 const HostRequest& request) {
    const CGFloat screen = screenWidth(request.device);
    const DynamicIsland& island = presentations.dynamicIsland;
    const Color black = Color::black();
    switch (request.presentation) {
        case ActivityPresentation::lockScreen: {
            View banner = presentations.lockScreen;
            if (!activity.isContentMarginsDisabled() &&
                Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(17)) {
                banner = banner.padding(systemLockScreenContentMargin);
            }
            return {banner.frame(screen - 32, std::nullopt), {screen - 32, std::nullopt}, false};
        }
        case ActivityPresentation::expanded:
            return {island.expandedContent()
                        .frame(FlexibleFrame{.minWidth = screen - 22,
                                             .maxWidth = screen - 22,
                                             .minHeight = kExpandedMinHeight,
                                             .maxHeight = kExpandedMaxHeight,
                                             .alignment = Alignment::top()})
                        .background(black)
                        .clipShape(RoundedRectangle(44)),
                    {screen - 22, std::nullopt}};
        case ActivityPresentation::compact:
            return {HStack({.spacing = 0}, {compactRegion(island.compactLeading(), EdgeSet::leading()),
                                            View(Color::clear()).frame(kCameraWidth, kIslandHeight),
                                            compactRegion(island.compactTrailing(), EdgeSet::trailing())})
                        .background(black)
                        .clipShape(Capsule()),
                    {std::nullopt, kIslandHeight}};
        case ActivityPresentation::compactLeading:
        case ActivityPresentation::compactTrailing: {
            const bool leading = request.presentation == ActivityPresentation::compactLeading;
            const View region = leading ? island.compactLeading() : island.compactTrailing();
            return {compactRegion(region, EdgeSet::horizontal()).background(black).clipShape(Capsule()),
                    {std::nullopt, kIslandHeight}};
        }
        case ActivityPresentation::minimal:
            return {island.minimal()
                        .frame(kRegionHeight, kRegionHeight)
                        .frame(kIslandHeight, kIslandHeight)
                        .background(black)
                        .clipShape(Circle()),
                    {kIslandHeight, kIslandHeight}};
    }
    return {};
}

}  // namespace

HostJSON answerActivity(const std::vector<AnyWidget>& widgets, const HostRequest& request) {
    const ActivityConfiguration& activity = findActivity(widgets, *request.kind);
    const std::string attributes = readFile(*request.attributesPath, "attributes");
    const std::string state = readFile(*request.statePath, "content state");
    ActivityPresentations presentations = [&] {
        try {
            return activity.presentations(attributes, state);
        } catch (const Foundation::DecodingError& error) {
            throw HostFailure("the attributes or content state do not decode: " + std::string(error.what()));
        } catch (const std::exception& error) {
            throw HostFailure("the attributes or content state do not decode: " + std::string(error.what()));
        }
    }();

    const Layout layout = layoutFor(activity, presentations, request);
    ViewHost::Options options;
    options.proposal = layout.proposal;
    options.environment.colorScheme = layout.isIsland ? ColorScheme::dark : request.colorScheme;
    options.environment.displayScale = request.device.scale;
    options.environment.set<IsDynamicIslandLimitedInWidthKey>(request.isDynamicIslandLimitedInWidth);
    options.date = request.now.value_or(Foundation::Clock::system().now());
    ViewHost host(layout.root, options);
    host.update();

    const CGSize size = host.size();
    const std::optional<std::string> widgetURL = layout.isIsland && presentations.dynamicIsland.widgetURL()
                                                     ? presentations.dynamicIsland.widgetURL()
                                                     : treeWidgetURL(host.root());
    HostJSON answer{{"request", "activity"},
                    {"kind", activity.kind()},
                    {"presentation", Foundation::rawValue(request.presentation)},
                    {"date", formatHostDate(*options.date)},
                    {"size", HostJSON{{"width", size.width}, {"height", size.height}}},
                    {"widgetURL", widgetURL ? HostJSON(*widgetURL) : HostJSON(nullptr)}};
    if (!layout.isIsland) {
        const auto tint = recordedColor<ActivityBackgroundTintModifier>(host.root());
        const auto buttons = recordedColor<ActivitySystemActionForegroundColorModifier>(host.root());
        answer["backgroundTint"] = tint ? HostJSON(hexText(*tint, request.colorScheme)) : HostJSON(nullptr);
        answer["systemActionForegroundColor"] =
            buttons ? HostJSON(hexText(*buttons, request.colorScheme)) : HostJSON(nullptr);
    }
    answer["texts"] = visibleTextsJSON(host.root());
    answer["links"] = linksJSON(host.root());
    answer["buttons"] = intentButtonsJSON(host.root());

    if (request.renderPath) {
        if (!layout.isIsland) {
            // The banner is drawn on the colour the system paints behind it, in its rounded card.
            const Color tint = recordedColor<ActivityBackgroundTintModifier>(host.root()).value_or(Color::black());
            host.setRootView(layout.root.background(tint).clipShape(RoundedRectangle(22)));
            host.update();
        }
        renderHost(host, *request.renderPath, request.device.scale);
        answer["rendered"] = *request.renderPath;
    }
    return answer;
}

HostJSON answerIntent(const std::vector<AppIntents::AnyAppIntent>& intents, const HostRequest& request) {
    std::string names;
    for (const AppIntents::AnyAppIntent& intent : intents) {
        if (intent.name() == *request.intentName) {
            // What the intent's defaults writes did besides storing is part of the answer; a change
            // that could not be stored, or a suite that could not be opened to store it, fails the
            // request. The host says so itself, in one line (or in the answer): the stores' own lines
            // would repeat its reason.
            const std::size_t reportedBefore = Foundation::UserDefaults::incidents().size();
            Foundation::UserDefaults::setReportsOnStandardError(false);
            try {
                intent.performAndWait();
            } catch (...) {
                Foundation::UserDefaults::setReportsOnStandardError(true);
                throw;
            }
            Foundation::UserDefaults::setReportsOnStandardError(true);
            const auto incidents = Foundation::UserDefaults::incidents();
            HostJSON defaults = HostJSON::array();
            for (std::size_t i = reportedBefore; i < incidents.size(); ++i) {
                const Foundation::UserDefaultsIncident& incident = incidents[i];
                if (incident.kind != Foundation::UserDefaultsIncident::Kind::keptUnreadableFile) {
                    throw HostFailure("intent " + intent.name() + ": its change could not be stored in " +
                                      incident.filePath + ": " + incident.reason);
                }
                defaults.push_back({{"event", "keptUnreadableFile"},
                                    {"file", incident.filePath},
                                    {"keptAs", incident.keptAs},
                                    {"reason", incident.reason}});
            }
            return HostJSON{{"request", "intent"},          {"intent", intent.name()},
                            {"title", intent.title()},      {"opensApp", intent.openAppWhenRun()},
                            {"result", HostJSON::object()}, {"defaults", std::move(defaults)}};
        }
        names += (names.empty() ? "" : ", ") + intent.name();
    }
    throw HostUsageError("intent: no intent called \"" + *request.intentName + "\" (the extension has " +
                         (names.empty() ? std::string("none") : names) + ")");
}

}  // namespace WidgetKit::detail
