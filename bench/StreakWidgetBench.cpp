// The streak widget's work per timeline request: reading the app group and building the entry, then
// laying the entry view out and drawing it at the device scale, per family. Runs against the
// extension's own bundle (its asset catalogue) and a temporary app group holding a streak model.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Foundation/Bundle.h"
#include "Foundation/ProcessInfo.h"
#include "Foundation/UserDefaults.h"
#include "VurizEnvironment/BuildEnvironment.hpp"
#include "VurizWidgetExtension/AppGroupState.h"
#include "VurizWidgetExtension/ExtensionConstants.h"
#include "VurizWidgetExtension/StreakWidget.h"
#include "VurizWidgetExtension/StreakWidgetProvider.h"
#include "WidgetKit/WidgetFamily.h"

namespace {

using namespace VurizWidgetExtension;

// A temporary system root with the main app's streak model in the app group.
class BenchSystem {
public:
    // Members are set up in declaration order: the directory is made first, then `rootGuard_`
    // takes its path, and both variables are in place before the body writes to the app group.
    BenchSystem() : root_(makeRoot()), rootGuard_("VURIZ_SYSTEM_ROOT", root_), zoneGuard_("TZ", "Asia/Seoul") {
        registerMainAppValues();
        const std::string json = R"({"streakCount":27,"state":"atRisk",)"
                                 R"("calendarDays":["completed","completed","frozen","completed","incomplete"],)"
                                 R"("generatedAt":818910300,"generatedTimeZone":{"identifier":"Asia/Seoul"}})";
        // The JSON goes in as raw bytes, a data value and not a string.
        Foundation::UserDefaults::suite(VurizEnvironment::appGroupIdentifier())
            ->set("widget-streak-data",
                  Foundation::PlistValue::data(Foundation::PlistValue::Data(json.begin(), json.end())));
    }
    // The body runs before any member is destroyed, so `root_` still names the directory. The
    // `error_code` overload keeps a failed removal from throwing, which would end the program in a
    // destructor; the failure is ignored.
    ~BenchSystem() {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

private:
    static std::string makeRoot() {
        // `mkdtemp` overwrites the six X's in place, so it needs this writable string, which then
        // holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "vuriz-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }
    // Must stay declared ahead of `rootGuard_`, whose initializer reads it.
    std::string root_;
    Foundation::ScopedEnvironmentVariable rootGuard_;
    Foundation::ScopedEnvironmentVariable zoneGuard_;
};

// A fixed instant, 09:30 UTC plus Seoul's nine hours, so that runs on different days ask for the
// same entry.
const Foundation::Date kNow = Foundation::Date::withTimeIntervalSince1970(1797240600);  // 2026-12-14 18:30 in Seoul

// Counted from the moment of the call. The entry loop calls it on each pass, since one deadline
// shared by all passes would run out partway.
Foundation::UserDefaults::Deadline requestDeadline() {
    return Foundation::UserDefaults::Deadline::after(VurizWidgetExtension::UserDefaultsExt::widgetRequestBudget);
}

// `system` is never named again but has to outlive the loop: its destructor deletes the streak
// model that entries are built from. Its setup falls outside the timed passes.
void BM_StreakEntry(benchmark::State& state) {
    BenchSystem system;
    const StreakWidgetProvider provider;
    for (auto _ : state) {
        benchmark::DoNotOptimize(provider.makeEntry(kNow, Foundation::Calendar::current(), requestDeadline()));
    }
}
BENCHMARK(BM_StreakEntry);

void BM_StreakRender(benchmark::State& state) {
    BenchSystem system;
    Foundation::ScopedMainBundleOverride bundle(Foundation::Bundle::atPath(VURIZ_WIDGET_APPEX));
    const auto family = static_cast<WidgetKit::WidgetFamily>(state.range(0));
    const WidgetKit::Device& device = WidgetKit::Device::phone3x();
    const auto size = WidgetKit::displaySize(family, device);
    // Built once before the loop, so the figure covers layout and drawing without the app group
    // read.
    const StreakWidgetEntry entry =
        StreakWidgetProvider().makeEntry(kNow, Foundation::Calendar::current(), requestDeadline());
    DeclarativeUI::ViewHost::Options options;
    options.proposal = DeclarativeUI::ProposedViewSize::from(size);
    options.environment.widgetFamily = family;
    options.date = kNow;
    for (auto _ : state) {
        // A new host on each pass makes every pass lay the view out from nothing; `update()` comes
        // before the pixels are drawn.
        DeclarativeUI::ViewHost host(StreakWidget::content(entry).frame(size.width, size.height), options);
        host.update();
        benchmark::DoNotOptimize(DeclarativeUI::renderToPixels(host, {.scale = device.scale}));
    }
    state.SetLabel(std::string(Foundation::rawValue(family)));
}
// Each `Arg` is a family as an integer, which `state.range(0)` hands back to be cast, giving one
// separate run per family.
BENCHMARK(BM_StreakRender)
    ->Arg(static_cast<int>(WidgetKit::WidgetFamily::systemSmall))
    ->Arg(static_cast<int>(WidgetKit::WidgetFamily::systemMedium))
    ->Unit(benchmark::kMillisecond);

}  // namespace
