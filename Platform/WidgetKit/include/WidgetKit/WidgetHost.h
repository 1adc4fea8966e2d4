// The widget host: the `main` of a widget extension. It answers one request of the system, given on
// the command line, for one widget of the bundle, prints the answer as JSON on standard output and
// can render every entry to a picture.
//
//   VurizWidgetExtension timeline --kind streak --family systemMedium --now 2026-12-14T09:00:00Z
//       [--color-scheme light|dark] [--rendering-mode fullColor|accented|vibrant]
//       [--device phone3x|phone2x] [--preview] [--render out.png|.svg|.pdf]
//   VurizWidgetExtension activity --kind streakCountdown --attributes a.json --state s.json
//       --presentation lockScreen|expanded|compact|compactLeading|compactTrailing|minimal
//       [--now DATE] [--color-scheme light|dark] [--limited-width] [--device phone3x|phone2x]
//       [--render out.png]
//   VurizWidgetExtension intent ExitVoiceModeIntent   (runs the intent and waits for it)
//   VurizWidgetExtension widgets          (lists the bundle's widgets and live activities)
//
// The JSON holds, per entry, its date, its fields (when the entry type can be encoded), the widget
// URL, every link with its frame in points, the texts shown and the rendered file; for a timeline
// also the reload policy. For an activity it holds the presentation's size, widget URL, texts,
// links and intent buttons, and for the banner its background tint and system button colour.
// Dates are written as UTC internet date-times. Every failure (bad
// arguments, an unknown kind, a family the widget does not offer, a provider that never answers,
// a file that cannot be written, an answer that cannot be written to standard output) is one line
// on standard error and a non-zero exit status.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AppIntents/AppIntent.h"
#include "Foundation/Date.h"
#include "WidgetKit/WidgetBundle.h"

namespace WidgetKit {

// Exit statuses of the host.
enum class HostExitStatus : int {
    success = 0,
    failure = 1,  // the request could not be answered (a picture not written, no system root to use)
    usage = 2,    // the command line is wrong
};

// Runs the request in `arguments` (without the program name) against `widgets`, writing the answer
// to `out` and failures to `err` (prefixed with `programName`). Call on the main thread.
HostExitStatus runWidgetHost(const std::vector<AnyWidget>& widgets, const std::vector<std::string>& arguments,
                             std::ostream& out, std::ostream& err, std::string_view programName = "widget-host");
// As above, with the app intents the `intent` request can run.
HostExitStatus runWidgetHost(const std::vector<AnyWidget>& widgets,
                             const std::vector<AppIntents::AnyAppIntent>& intents,
                             const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                             std::string_view programName = "widget-host");

// Runs the host for the program's command line with standard output and error; returns the exit status.
int widgetBundleMain(const std::vector<AnyWidget>& widgets, int argc, char** argv,
                     const std::vector<AppIntents::AnyAppIntent>& intents = {});

template <WidgetBundle B>
int widgetBundleMain(const B& bundle, int argc, char** argv,
                     const std::vector<AppIntents::AnyAppIntent>& intents = {}) {
    return widgetBundleMain(bundle.body(), argc, argv, intents);
}

// Returns the date written as an internet date-time ("2026-12-14T23:30:00Z", "…+09:00", optional
// fraction of a second), or as a number of seconds since 1970; none otherwise.
std::optional<Foundation::Date> parseHostDate(std::string_view text);
// Returns `date` as a UTC internet date-time, with milliseconds only when it has a fraction.
std::string formatHostDate(Foundation::Date date);

}  // namespace WidgetKit
