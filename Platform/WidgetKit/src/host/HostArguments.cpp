// Reading the widget host's command line.
#include "host/HostArguments.h"

#include <string_view>

#include "Foundation/RawValue.h"
#include "WidgetKit/WidgetHost.h"

namespace WidgetKit::detail {

// Each request form starts a line with the program's name, after "usage: " or seven spaces, while
// continuation lines are indented by eleven. WidgetHostTest's `usageOf` splits the text by exactly
// these prefixes.
std::string hostUsage(std::string_view program) {
    const std::string name(program);
    return "usage: " + name + " placeholder|snapshot|timeline [--kind KIND] [--family FAMILY] [--now DATE]\n" +
           "           [--color-scheme light|dark] [--rendering-mode fullColor|accented|vibrant]\n" +
           "           [--device phone3x|phone2x] [--preview] [--render FILE.png|.svg|.pdf]\n" + "       " + name +
           " activity --kind KIND --attributes FILE.json --state FILE.json\n" +
           "           --presentation lockScreen|expanded|compact|compactLeading|compactTrailing|minimal\n" +
           "           [--now DATE] [--color-scheme light|dark] [--limited-width] [--device phone3x|phone2x]\n" +
           "           [--render FILE.png|.svg|.pdf]\n" + "       " + name + " intent INTENT\n" + "       " + name +
           " widgets\n" +
           "DATE is an internet date-time (2026-12-14T09:30:00Z, 2026-12-14T18:30:00+09:00) or seconds since 1970.\n";
}

namespace {

// Values match raw names exactly, case included. The error's list of names comes from the same
// raw-value table as the parsing, so a new enumerator appears in it by itself: "tinted" for
// --rendering-mode gives "expected fullColor, accented, vibrant".
template <class E>
E parseEnum(std::string_view option, const std::string& value) {
    if (auto parsed = Foundation::fromRawValue<E>(value)) return *parsed;
    std::string known;
    for (const auto& entry : Foundation::allRawValueEntries<E>()) {
        if (!known.empty()) known += ", ";
        known += entry.rawValue;
    }
    throw HostUsageError(std::string(option) + ": unknown value \"" + value + "\" (expected " + known + ")");
}

HostRequest::Kind parseRequest(const std::string& word) {
    if (word == "placeholder") return HostRequest::Kind::placeholder;
    if (word == "snapshot") return HostRequest::Kind::snapshot;
    if (word == "timeline") return HostRequest::Kind::timeline;
    if (word == "widgets") return HostRequest::Kind::widgets;
    if (word == "activity") return HostRequest::Kind::activity;
    if (word == "intent") return HostRequest::Kind::intent;
    if (word == "help") return HostRequest::Kind::help;
    throw HostUsageError("unknown request \"" + word +
                         "\" (expected placeholder, snapshot, timeline, activity, intent or widgets)");
}

}  // namespace

// Makes one pass from left to right, so options may stand before or after the request word and a
// repeated option overwrites its earlier value. What a request requires can be checked only after
// the loop, when everything has been read.
HostRequest parseHostArguments(const std::vector<std::string>& arguments) {
    HostRequest request;
    bool haveRequest = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        // Help ends the parsing at once and skips the checks below, but errors in earlier
        // arguments have already thrown. After an option that takes a value, "--help" is consumed
        // as that value and never gets here.
        if (argument == "--help" || argument == "-h") {
            request.request = HostRequest::Kind::help;
            return request;
        }
        // Only a leading "--" marks an option, so a word such as "-x" is treated as a request
        // word.
        if (argument.rfind("--", 0) != 0) {
            // A second bare word is accepted just once and only after `intent`: "intent Refresh"
            // names the intent, and a further word falls through to the error below.
            if (haveRequest && request.request == HostRequest::Kind::intent && !request.intentName) {
                request.intentName = argument;
                continue;
            }
            if (haveRequest) throw HostUsageError("unexpected argument \"" + argument + "\"");
            request.request = parseRequest(argument);
            haveRequest = true;
            continue;
        }
        // The two flags are handled before a value is looked for; otherwise "--preview" would
        // swallow the argument after it.
        if (argument == "--preview") {
            request.isPreview = true;
            continue;
        }
        if (argument == "--limited-width") {
            request.isDynamicIslandLimitedInWidth = true;
            continue;
        }
        std::string value;
        // The split is at the first '=', so "--render=a=b.png" gives the value "a=b.png".
        // `argument` is a copy, which lets it be cut down to the bare option name for the
        // comparisons and messages below.
        if (const auto equals = argument.find('='); equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument.resize(equals);
        } else {
            // The next argument is taken whatever it looks like, which lets "--now -1.5" pass a
            // negative number. Advancing `i` keeps the value from being read again as a request
            // word.
            if (i + 1 >= arguments.size()) throw HostUsageError(argument + ": missing value");
            value = arguments[++i];
        }
        if (argument == "--kind") {
            request.kind = value;
        } else if (argument == "--family") {
            request.family = parseEnum<WidgetFamily>(argument, value);
        } else if (argument == "--now") {
            request.now = parseHostDate(value);
            if (!request.now) throw HostUsageError("--now: \"" + value + "\" is not a date (use 2026-12-14T09:30:00Z)");
        } else if (argument == "--color-scheme") {
            if (value == "light") {
                request.colorScheme = DeclarativeUI::ColorScheme::light;
            } else if (value == "dark") {
                request.colorScheme = DeclarativeUI::ColorScheme::dark;
            } else {
                throw HostUsageError("--color-scheme: unknown value \"" + value + "\" (expected light, dark)");
            }
        } else if (argument == "--rendering-mode") {
            request.renderingMode = parseEnum<WidgetRenderingMode>(argument, value);
        } else if (argument == "--device") {
            auto device = Device::named(value);
            if (!device) throw HostUsageError("--device: unknown value \"" + value + "\" (expected phone3x, phone2x)");
            request.device = *device;
        } else if (argument == "--attributes" || argument == "--state") {
            // Both options share the empty-name check; the conditional below yields a reference to
            // the chosen field, so the assignment goes straight into the request.
            if (value.empty()) throw HostUsageError(argument + ": missing file name");
            (argument == "--attributes" ? request.attributesPath : request.statePath) = value;
        } else if (argument == "--presentation") {
            request.presentation = parseEnum<ActivityPresentation>(argument, value);
        } else if (argument == "--render") {
            if (value.empty()) throw HostUsageError("--render: missing file name");
            request.renderPath = value;
        } else {
            // Reached only after a value was taken, so an unknown option at the very end of the
            // line is reported as missing its value instead.
            throw HostUsageError("unknown option " + argument);
        }
    }
    if (!haveRequest)
        throw HostUsageError("missing request (placeholder, snapshot, timeline, activity, intent or widgets)");
    // `--presentation` is not required here, because the request already starts out with
    // `lockScreen`.
    if (request.request == HostRequest::Kind::activity) {
        if (!request.kind) throw HostUsageError("activity: missing --kind");
        if (!request.attributesPath) throw HostUsageError("activity: missing --attributes FILE");
        if (!request.statePath) throw HostUsageError("activity: missing --state FILE");
    }
    if (request.request == HostRequest::Kind::intent && !request.intentName) {
        throw HostUsageError("intent: missing the intent's name");
    }
    return request;
}

}  // namespace WidgetKit::detail
