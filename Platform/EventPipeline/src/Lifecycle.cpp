// The application lifecycle events the pipeline records itself when its configuration asks for all
// of them: at start "Application Installed" (no version remembered in the storage folder) or
// "Application Updated" (another version or build remembered), then "Application Opened"; later
// "Application Backgrounded" and "Application Opened" (from the background) as the application's
// notifications on the default centre say. The remembered version lives in "lifecycle.json".
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/NotificationCenter.h"
#include "PipelineImpl.h"

namespace EventPipeline {

using Foundation::AnyValue;

namespace {

// The names the application posts its state changes under.
const Foundation::Notification::Name kDidEnterBackground{"UIApplicationDidEnterBackgroundNotification"};
const Foundation::Notification::Name kWillEnterForeground{"UIApplicationWillEnterForegroundNotification"};

// Returns an empty text when there is no main bundle, no such key or a value that is not a string,
// so callers need no case of their own for a missing version.
std::string infoText(const char* key) {
    auto bundle = Foundation::Bundle::main();
    if (!bundle) return {};
    if (auto value = bundle->objectForInfoDictionaryKey(key)) {
        if (const auto* text = value->asString()) return *text;
    }
    return {};
}

// Takes the same way as `Pipeline::track`, but from an `Impl`, which is all the notification
// observers below can reach.
void trackLifecycleEvent(Pipeline::Impl& impl, const char* name, AnyValue::Dictionary properties) {
    Event event = impl.makeEvent(EventType::track);
    event.event = name;
    event.properties = std::move(properties);
    impl.process(std::move(event), nullptr);
}

}  // namespace

void Pipeline::Impl::startLifecycleEvents() {
    if (config.trackApplicationLifecycleEvents != LifecycleEvents::all) return;
    const std::string version = infoText("CFBundleShortVersionString");
    const std::string build = infoText("CFBundleVersion");
    const std::string file = "lifecycle.json";
    // Stays empty when the file is missing or does not parse; both then count as a first
    // installation.
    std::optional<AnyValue> remembered;
    if (auto text = readFile(file, Foundation::FileManager::appGroupFileReadLimit)) {
        try {
            remembered = Foundation::JSONSerialization::jsonObject(*text);
        } catch (const std::exception&) {
            log(LogLevel::warning, "the remembered application version is unreadable; it is taken as unknown");
        }
    }
    const auto* previousVersion = remembered ? (*remembered)["version"].asString() : nullptr;
    const auto* previousBuild = remembered ? (*remembered)["build"].asString() : nullptr;
    // One missing half is enough for "Installed". With version 1.2 and build 7 remembered, a start
    // as 1.2 build 8 takes the other branch and records "Updated" with a `previous_build` of 7.
    if (!previousVersion || !previousBuild) {
        trackLifecycleEvent(*this, "Application Installed", {{"version", version}, {"build", build}});
    } else if (*previousVersion != version || *previousBuild != build) {
        trackLifecycleEvent(*this, "Application Updated",
                            {{"version", version},
                             {"build", build},
                             {"previous_version", *previousVersion},
                             {"previous_build", *previousBuild}});
    }
    // True exactly when one of the two events above was recorded, so an ordinary start writes
    // nothing. If the save fails, the next start compares with the old file again and records the
    // same kind of event once more.
    if (!previousVersion || !previousBuild || *previousVersion != version || *previousBuild != build) {
        const std::string text = Foundation::JSONSerialization::string(
            AnyValue(AnyValue::Dictionary{{"version", version}, {"build", build}}));
        if (auto ec = saveFile(text, file))
            log(LogLevel::warning, "cannot remember the application version: " + ec.message());
    }
    trackLifecycleEvent(*this, "Application Opened",
                        {{"from_background", false}, {"version", version}, {"build", build}});

    // The observers hold the pipeline weakly: a registration does not keep it alive, and a
    // notification that comes after its end does nothing.
    std::weak_ptr<Impl> weak = weak_from_this();
    auto& center = Foundation::NotificationCenter::defaultCenter();
    lifecycleObservers.push_back(center.addObserver(kDidEnterBackground, [weak](const Foundation::Notification&) {
        if (auto self = weak.lock()) trackLifecycleEvent(*self, "Application Backgrounded", {});
    }));
    // The version and build are captured as read at start, so later "Opened" events carry the same
    // values as the first, without reading the bundle again.
    lifecycleObservers.push_back(
        center.addObserver(kWillEnterForeground, [weak, version, build](const Foundation::Notification&) {
            if (auto self = weak.lock())
                trackLifecycleEvent(*self, "Application Opened",
                                    {{"from_background", true}, {"version", version}, {"build", build}});
        }));
}

}  // namespace EventPipeline
