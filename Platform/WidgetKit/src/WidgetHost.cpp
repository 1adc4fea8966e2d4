// The widget host: runs one request against a bundle's widgets and answers in JSON.
#include "WidgetKit/WidgetHost.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/ViewHost.h"
#include "Dispatch/BackgroundWork.h"
#include "Foundation/FileManager.h"
#include "Foundation/RawValue.h"
#include "Foundation/StandardDescriptors.h"
#include "host/ActivityHost.h"
#include "host/HostArguments.h"
#include "host/HostOutput.h"

namespace WidgetKit {

namespace {

using detail::HostFailure;
using detail::HostRequest;
using detail::HostUsageError;
using json = nlohmann::ordered_json;

// How long the host waits for a provider's completion.
constexpr std::chrono::seconds kAnswerTimeout{60};

// Starts a provider request and waits for its first answer; later answers are ignored.
template <class T>
T awaitAnswer(const std::function<void(std::function<void(T)>)>& start) {
    // Shared by the waiting thread and the completion, which may run on another thread; the mutex
    // guards value.
    struct State {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<T> value;
    };
    // Held by shared_ptr and captured by value, because a provider may keep its completion and
    // call it after the wait has timed out. State on this function's stack would be gone by then.
    auto state = std::make_shared<State>();
    start([state](T value) {
        std::lock_guard lock(state->mutex);
        if (!state->value) state->value.emplace(std::move(value));
        state->answered.notify_all();
    });
    // Locked only after start() has returned: a provider may answer from inside start(), on this
    // same thread, and the completion takes the same mutex. Such an early answer is not lost,
    // since wait_for checks the predicate before it sleeps. The timeout counts from here, so time
    // spent inside start() is not part of it.
    std::unique_lock lock(state->mutex);
    if (!state->answered.wait_for(lock, kAnswerTimeout, [&] { return state->value.has_value(); })) {
        throw HostFailure("the widget's provider did not answer within " + std::to_string(kAnswerTimeout.count()) +
                          " seconds");
    }
    // Moving the contents out leaves the optional engaged, so a late completion still finds a
    // value there and stores nothing.
    return std::move(*state->value);
}

// The file of entry `index`: the path itself for the first, "<stem>-<index + 1><ext>" after it.
std::filesystem::path renderPath(const std::filesystem::path& path, std::size_t index) {
    if (index == 0) return path;
    std::filesystem::path result = path;
    // Only the last path component changes: "out/card.png" becomes "out/card-2.png" for index 1
    // and "out/card-3.png" for index 2.
    result.replace_filename(path.stem().string() + "-" + std::to_string(index + 1) + path.extension().string());
    return result;
}

// Dates inside an entry's own JSON go through formatHostDate, so they read the same as the "date"
// the host writes beside them.
Foundation::JSONEncoder entryEncoder() {
    Foundation::JSONEncoder encoder;
    encoder.dateEncodingStrategy = [](Foundation::Date date, Foundation::Encoder& e) {
        e.encodeString(formatHostDate(date));
    };
    return encoder;
}

// Lays out and describes one entry as the home screen shows it, rendering it when asked.
json describeEntry(const AnyTimelineEntry& entry, const WidgetConfiguration& configuration, const HostRequest& request,
                   WidgetFamily family, std::size_t index) {
    using namespace DeclarativeUI;
    const CGSize size = displaySize(family, request.device);
    View content = entry.content();
    // The padding goes on before the frame below, so it takes its room from the content and leaves
    // the widget's outer size unchanged.
    if (!configuration.isContentMarginsDisabled() &&
        Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(17)) {
        content = content.padding(16);
    }
    // The home screen's own widget background, behind whatever background the widget draws: the
    // system background in full colour, the dark tinted glass of the accented and vibrant styles.
    // The rendering mode and its accent colour reach the widget's content only: the system's own
    // background keeps its colour.
    const Color homeScreenBackground = request.renderingMode == WidgetRenderingMode::fullColor
                                           ? Color(UIKit::UIColor::systemBackground())
                                           : Color(0.11, 0.11, 0.13);
    // Copied so that the closure below holds the value itself and does not depend on the request's
    // lifetime.
    const WidgetRenderingMode mode = request.renderingMode;
    // The order of the modifiers matters. The frame fixes the size first, the environment change
    // wraps only what is inside it, and the clip comes last so that it cuts content and background
    // alike. Its radius is capped at half the height: accessoryCircular on phone2x is 68 high, so
    // min(1000, 34) gives 34, while a system family keeps its 22.
    View root = content.frame(size.width, size.height)
                    .transformEnvironment([mode](EnvironmentValues& environment) {
                        environment.widgetRenderingMode = mode;
                        if (mode == WidgetRenderingMode::accented) environment.tint = Color::accentColor();
                    })
                    .background(homeScreenBackground)
                    .clipShape(RoundedRectangle(std::min(cornerRadius(family), size.height / 2)));

    ViewHost::Options options;
    options.proposal = ProposedViewSize::from(size);
    options.environment.colorScheme = request.colorScheme;
    options.environment.widgetFamily = family;
    options.environment.displayScale = request.device.scale;
    // Each entry is shown as of its own date, not the time of the request, so the entries of one
    // timeline can differ in what depends on the date.
    options.date = entry.date;
    ViewHost host(root, options);
    host.update();

    json described{{"date", formatHostDate(entry.date)}};
    // An entry without a JSON function gets no "entry" key at all. The encoded text is parsed
    // again so that it nests as a JSON value instead of an escaped string; text that does not
    // parse throws and fails the request.
    if (entry.json) described["entry"] = json::parse(entry.json(entryEncoder()));
    std::optional<std::string> widgetURL;
    for (const ViewRef& ref :
         host.root().findAll([](const ViewRef& r) { return r.modifier<WidgetURLModifier>() != nullptr; })) {
        // A modifier may be present without a URL. Those are passed over, and the first one that
        // has a URL wins.
        if (const auto& url = ref.modifier<WidgetURLModifier>()->url) {
            widgetURL = url;
            break;
        }
    }
    // The key is written even without a URL, as null, unlike "entry" and "rendered", which are
    // left out when they do not apply.
    described["widgetURL"] = widgetURL ? json(*widgetURL) : json(nullptr);
    described["links"] = detail::linksJSON(host.root());
    described["texts"] = host.root().texts();

    if (request.renderPath) {
        const std::filesystem::path path = renderPath(*request.renderPath, index);
        detail::renderHost(host, path, request.device.scale);
        described["rendered"] = path.string();
    }
    return described;
}

// Sorts the bundle into two lists. A widget configuration is listed with its settings, an activity
// configuration with its kind alone, and a widget that has neither is skipped.
json describeWidgets(const std::vector<AnyWidget>& widgets) {
    // Created as arrays explicitly: a default-constructed json is null, and a bundle with no
    // widgets or activities should still answer with [].
    json list = json::array();
    json activities = json::array();
    for (const AnyWidget& widget : widgets) {
        const WidgetConfiguration* configuration = widget.asWidgetConfiguration();
        if (!configuration) {
            if (const ActivityConfiguration* activity = widget.asActivityConfiguration()) {
                activities.push_back(json{{"kind", activity->kind()}});
            }
            continue;
        }
        json families = json::array();
        for (WidgetFamily family : configuration->supportedFamilies()) families.push_back(Foundation::rawValue(family));
        list.push_back(json{{"kind", configuration->kind()},
                            {"displayName", configuration->displayName()},
                            {"description", configuration->description()},
                            {"supportedFamilies", std::move(families)},
                            {"contentMarginsDisabled", configuration->isContentMarginsDisabled()},
                            {"containerBackgroundRemovable", configuration->isContainerBackgroundRemovable()}});
    }
    return json{{"widgets", std::move(list)}, {"activities", std::move(activities)}};
}

// Returns the first widget configuration when the request names no kind, otherwise the first whose
// kind matches, so a duplicate kind later in the bundle is not reached. The result is a reference
// into the bundle's widgets, which must outlive its use. The kinds passed over are collected for
// the error message.
const WidgetConfiguration& findConfiguration(const std::vector<AnyWidget>& widgets, const HostRequest& request) {
    std::string kinds;
    for (const AnyWidget& widget : widgets) {
        const WidgetConfiguration* configuration = widget.asWidgetConfiguration();
        if (!configuration) continue;
        if (!request.kind || configuration->kind() == *request.kind) return *configuration;
        kinds += (kinds.empty() ? "" : ", ") + configuration->kind();
    }
    // Without a requested kind the loop returns at the first widget configuration, so getting here
    // means there is none. That is a failure of the bundle, whereas an unknown kind is a usage
    // error and ends with a different exit status.
    if (!request.kind) throw HostFailure("the bundle has no widget");
    throw HostUsageError("--kind: no widget of kind \"" + *request.kind + "\" (the bundle has " +
                         (kinds.empty() ? std::string("none") : kinds) + ")");
}

WidgetFamily chooseFamily(const WidgetConfiguration& configuration, const HostRequest& request) {
    // A request without a family gets the first one the widget offers. The systemSmall fallback
    // keeps front() from being called on an empty list; supports() then refuses it, so that case
    // ends in the usage error below.
    const WidgetFamily family =
        request.family.value_or(configuration.supportedFamilies().empty() ? WidgetFamily::systemSmall
                                                                          : configuration.supportedFamilies().front());
    if (configuration.supports(family)) return family;
    std::string offered;
    for (WidgetFamily f : configuration.supportedFamilies()) {
        offered += (offered.empty() ? "" : ", ") + std::string(Foundation::rawValue(f));
    }
    // A widget offering systemSmall and systemMedium, asked for systemLarge, is refused with "(it
    // offers systemSmall, systemMedium)".
    throw HostUsageError("--family: widget \"" + configuration.kind() + "\" does not offer " +
                         std::string(Foundation::rawValue(family)) + " (it offers " + offered + ")");
}

json answer(const std::vector<AnyWidget>& widgets, const std::vector<AppIntents::AnyAppIntent>& intents,
            const HostRequest& request) {
    // These three kinds return before a widget is looked up, because they do not need a widget
    // configuration: a bundle that holds only live activities or intents can still answer them.
    if (request.request == HostRequest::Kind::widgets) return describeWidgets(widgets);
    if (request.request == HostRequest::Kind::activity) return detail::answerActivity(widgets, request);
    if (request.request == HostRequest::Kind::intent) return detail::answerIntent(intents, request);
    const WidgetConfiguration& configuration = findConfiguration(widgets, request);
    const WidgetFamily family = chooseFamily(configuration, request);

    TimelineProviderContext context;
    context.family = family;
    context.displaySize = displaySize(family, request.device);
    context.isPreview = request.isPreview;
    // Sets the provider's clock to the requested time. Without one, the context keeps the clock it
    // was constructed with.
    if (request.now) context.clock = std::make_shared<Foundation::ManualClock>(*request.now);

    std::vector<AnyTimelineEntry> entries;
    // Filled in only by a timeline request, so its absence later tells that the answer needs no
    // "policy".
    std::optional<TimelineReloadPolicy> policy;
    switch (request.request) {
        case HostRequest::Kind::placeholder:
            entries.push_back(configuration.placeholder(context));
            break;
        case HostRequest::Kind::snapshot:
            // Capturing by reference is enough here: awaitAnswer calls this lambda before it
            // returns, and only the completion passed on as done may live longer.
            entries.push_back(awaitAnswer<AnyTimelineEntry>([&](std::function<void(AnyTimelineEntry)> done) {
                configuration.getSnapshot(context, std::move(done));
            }));
            break;
        // Stands for the timeline request. The other kinds have been handled by now, help by
        // runWidgetHost before this function is called.
        default: {
            AnyTimeline timeline = awaitAnswer<AnyTimeline>(
                [&](std::function<void(AnyTimeline)> done) { configuration.getTimeline(context, std::move(done)); });
            entries = std::move(timeline.entries);
            policy = timeline.policy;
        }
    }

    const CoreGraphics::CGSize size = displaySize(family, request.device);
    json result{{"request", request.request == HostRequest::Kind::placeholder ? "placeholder"
                            : request.request == HostRequest::Kind::snapshot  ? "snapshot"
                                                                              : "timeline"},
                {"kind", configuration.kind()},
                {"family", Foundation::rawValue(family)},
                {"device", json{{"name", request.device.name}, {"scale", request.device.scale}}},
                {"size", json{{"width", size.width}, {"height", size.height}}},
                {"colorScheme", request.colorScheme == DeclarativeUI::ColorScheme::dark ? "dark" : "light"},
                {"renderingMode", Foundation::rawValue(request.renderingMode)}};
    json described = json::array();
    // The index also picks the render file, so pictures are numbered in the order of the entries.
    // A timeline with no entries gives an empty array.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        described.push_back(describeEntry(entries[i], configuration, request, family, i));
    }
    result["entries"] = std::move(described);
    if (policy) {
        // A policy that is neither "never" nor "after" is reported as "atEnd"; the date is added
        // only if the policy has one.
        json policyJSON{{"kind", policy->isNever() ? "never" : policy->isAfter() ? "after" : "atEnd"}};
        if (policy->date()) policyJSON["date"] = formatHostDate(*policy->date());
        result["policy"] = std::move(policyJSON);
    }
    return result;
}

}  // namespace

// Passes an empty list of intents, so an intent request made this way ends in the usage error that
// names none.
HostExitStatus runWidgetHost(const std::vector<AnyWidget>& widgets, const std::vector<std::string>& arguments,
                             std::ostream& out, std::ostream& err, std::string_view programName) {
    return runWidgetHost(widgets, {}, arguments, out, err, programName);
}

HostExitStatus runWidgetHost(const std::vector<AnyWidget>& widgets,
                             const std::vector<AppIntents::AnyAppIntent>& intents,
                             const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                             std::string_view programName) {
    try {
        // Parsed inside the try so that bad arguments become a usage status and message instead of
        // an exception that leaves the host.
        const HostRequest request = detail::parseHostArguments(arguments);
        // Help is answered before the system root is checked, so it is available even when the
        // root has a problem.
        if (request.request == HostRequest::Kind::help) {
            out << detail::hostUsage(programName);
        } else {
            // Everything a request reads or writes is under the system root: without one that is the
            // user's own, nothing is touched (never a shared folder in its place).
            if (auto problem = Foundation::FileManager::defaultManager().systemRootProblem()) {
                err << programName << ": " << *problem << '\n';
                return HostExitStatus::failure;
            }
            // The answer is built and turned into text in full before any of it is written, so a
            // request that throws leaves no partial JSON on out.
            out << answer(widgets, intents, request).dump(2) << '\n';
        }
        // An answer that did not reach the caller (a full disk, a closed pipe) is a failure.
        if (!out.flush()) {
            err << programName << ": cannot write the answer to standard output\n";
            return HostExitStatus::failure;
        }
        return HostExitStatus::success;
    } catch (const HostUsageError& error) {
        // Only a usage error is followed by the usage text; other failures print their one line.
        err << programName << ": " << error.what() << '\n' << detail::hostUsage(programName);
        return HostExitStatus::usage;
    } catch (const std::exception& error) {
        err << programName << ": " << error.what() << '\n';
        return HostExitStatus::failure;
    }
}

int widgetBundleMain(const std::vector<AnyWidget>& widgets, int argc, char** argv,
                     const std::vector<AppIntents::AnyAppIntent>& intents) {
    // A reader that went away or a file past the size limit is a write error to report, not a
    // signal that ends the program unheard; and how the programs it starts end is its own to see.
    Foundation::ignoreWriteSignals();
    Foundation::resetChildSignal();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    // Only the file name is used in messages: "/opt/bin/clock" reports as "clock". argc may be 0,
    // and argv[0] is then not a usable name.
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "widget-host";
    // Not const, because the check below can still turn success into failure. A run that has
    // already failed skips that check and so does not report a second error.
    HostExitStatus status = runWidgetHost(widgets, intents, arguments, std::cout, std::cerr, program);
    // The stream may hand its bytes on without waiting for them: ask the file itself too.
    if (status == HostExitStatus::success && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        std::cerr << program << ": cannot write the answer to standard output\n";
        status = HostExitStatus::failure;
    }
    // Work a widget left running (a picture still downloading) ends now, before the process's static
    // objects go.
    Dispatch::endBackgroundWork();
    return static_cast<int>(status);
}

}  // namespace WidgetKit
