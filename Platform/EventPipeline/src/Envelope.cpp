// The envelope of new events (ids, time stamp, identity, context), their way through the steps, and
// the collector destination's hand-over of each event to the queue.
#include <sys/utsname.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "Foundation/Bundle.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/Locale.h"
#include "Foundation/TimeZone.h"
#include "PipelineImpl.h"
#include "Support.h"

namespace EventPipeline {

using Foundation::AnyValue;

namespace {

constexpr std::string_view kLibraryName = "vuriz-event-pipeline";
constexpr std::string_view kLibraryVersion = "1.0.0";

// Takes the app's names from the main bundle's info dictionary. A key that is missing or not text
// is left out, and without a main bundle the result is empty, so "app" is then written as an empty
// object.
AnyValue::Dictionary applicationContext() {
    AnyValue::Dictionary app;
    auto bundle = Foundation::Bundle::main();
    if (!bundle) return app;
    const std::pair<const char*, const char*> keys[] = {{"name", "CFBundleName"},
                                                        {"version", "CFBundleShortVersionString"},
                                                        {"build", "CFBundleVersion"},
                                                        {"namespace", "CFBundleIdentifier"}};
    for (const auto& [field, key] : keys) {
        if (auto value = bundle->objectForInfoDictionaryKey(key)) {
            if (const auto* text = value->asString()) app[field] = *text;
        }
    }
    return app;
}

}  // namespace

namespace detail {

// Splits the time with floor, not truncation, so the milliseconds count forward before 1970 too:
// -0.25 becomes second -1 and 750 ms, that is 1969-12-31T23:59:59.750Z.
std::string isoTimestamp(Foundation::Date date) {
    const double seconds = date.timeIntervalSince1970();
    double whole = std::floor(seconds);
    int millis = static_cast<int>(std::lround((seconds - whole) * 1000));
    // Rounding can reach a full second: a fraction of 0.9996 gives lround(999.6) = 1000. It is
    // carried into the seconds, as the text has room for three digits only.
    if (millis == 1000) {
        whole += 1;
        millis = 0;
    }
    const std::time_t t = static_cast<std::time_t>(whole);
    std::tm utc{};
    gmtime_r(&t, &utc);
    const int year = utc.tm_year + 1900;
    // The template below has four places for the year. Any other year is formatted by snprintf,
    // which widens the field as needed.
    if (year < 0 || year > 9999) {
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", year, utc.tm_mon + 1, utc.tm_mday,
                      utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
        return text;
    }
    // Every event is stamped: the digits are put in place rather than formatted.
    std::string text = "0000-00-00T00:00:00.000Z";
    // Fills a field from its last digit to its first, so short values keep leading zeros: put(20,
    // 7, 3) writes "007". The positions passed below must match the template's separators.
    const auto put = [&text](std::size_t at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + static_cast<std::size_t>(i)] = char('0' + value % 10);
    };
    put(0, year, 4);
    put(5, utc.tm_mon + 1, 2);
    put(8, utc.tm_mday, 2);
    put(11, utc.tm_hour, 2);
    put(14, utc.tm_min, 2);
    put(17, utc.tm_sec, 2);
    put(20, millis, 3);
    return text;
}

// Collects what stays the same from event to event. The instanceId is drawn anew at each call, so
// two calls never give the same context.
AnyValue::Dictionary baseContext() {
    AnyValue::Dictionary context;
    context["library"] =
        AnyValue::Dictionary{{"name", std::string(kLibraryName)}, {"version", std::string(kLibraryVersion)}};
    context["app"] = applicationContext();
    utsname names{};
    AnyValue::Dictionary device{{"type", "linux"}};
    AnyValue::Dictionary os{{"name", "Linux"}};
    // When uname fails, the model and the version are left out, while the fixed device type and
    // system name stay.
    if (uname(&names) == 0) {
        device["model"] = std::string(names.machine);
        os["version"] = std::string(names.release);
    }
    context["device"] = device;
    context["os"] = os;
    std::string locale = Foundation::Locale::current().identifier();
    // Turns an identifier such as en_US into the hyphenated en-US.
    std::replace(locale.begin(), locale.end(), '_', '-');
    context["locale"] = locale;
    context["timezone"] = Foundation::TimeZone::current().identifier();
    context["instanceId"] = randomUUID();
    return context;
}

}  // namespace detail

void Pipeline::Impl::log(LogLevel level, const std::string& message) const {
    // Masked before either output is chosen, so a message that quotes the write key reaches
    // neither the handler nor stderr with it.
    const std::string safe = redacting(message, config.writeKey);
    if (config.logHandler) {
        config.logHandler(level, safe);
    } else {
        // Indexed by the numeric value of the level, so the names must stay in the order of
        // LogLevel's values.
        static constexpr const char* names[] = {"debug", "info", "warning", "error"};
        std::cerr << "EventPipeline [" << names[static_cast<int>(level)] << "] " << safe << '\n';
    }
}

Event Pipeline::Impl::makeEvent(EventType type) const {
    Event event;
    event.type = type;
    event.messageId = detail::randomUUID();
    event.timestamp = detail::isoTimestamp(clock->now());
    {
        // Both ids are read under one lock, so an identity change made under the same lock cannot
        // give an event the old anonymousId with the new userId.
        std::lock_guard lock(stateMutex);
        event.anonymousId = anonymousId;
        event.userId = userId;
    }
    event.context = context;
    // An empty object, not an absent value: absent integrations would be left out of the JSON.
    event.integrations = AnyValue::Dictionary{};
    return event;
}

// Returns a copy so that process can run the steps without holding pluginsMutex. The copied
// pointers also keep a step alive for the run when it is removed meanwhile.
std::vector<std::shared_ptr<Plugin>> Pipeline::Impl::snapshot() const {
    std::lock_guard lock(pluginsMutex);
    return plugins;
}

void Pipeline::Impl::process(Event event, const Enrichment& enrichment) {
    std::optional<Event> current(std::move(event));
    // The caller's enrichment runs ahead of all steps, even the before ones, and may drop the
    // event by returning none.
    if (enrichment) current = enrichment(std::move(current));
    const auto steps = snapshot();
    // The loop takes the steps as they are stored and does not sort them by kind, so the order by
    // kind has to be kept in the plugins list itself.
    for (const auto& step : steps) {
        if (!current) return;
        switch (step->type()) {
            case PluginType::before:
            case PluginType::enrichment:
            case PluginType::after:
                current = step->execute(std::move(current));
                break;
            case PluginType::destination:
                // The collector is recognised by its address, and its events go straight to the
                // queue instead of through execute.
                if (step.get() == collector) {
                    enqueue(*current);
                } else {
                    // Passed as a copy, not moved: a moved-from optional still counts as holding
                    // an event, and the steps after this one would get an emptied one.
                    step->execute(current);
                }
                break;
            case PluginType::utility:
                break;
        }
    }
}

void Pipeline::Impl::enqueue(const Event& event) {
    // Only an explicit false switches the collector off for this event; with no boolean under its
    // key, the event is queued.
    if (const auto* flag = event.integrations[detail::collectorKey].asBool(); flag && !*flag) return;
    // The JSON text is written straight into its record line, after the room for its checksum.
    std::string line(detail::recordPrefixSize, ' ');
    // A starting size to save regrowth: the ready context text plus 512 bytes for the rest. A
    // larger event still fits, as the string grows.
    line.reserve(writtenContext.text.size() + 512);
    try {
        detail::appendEventJSON(line, event, &writtenContext);
    } catch (const std::exception& error) {
        log(LogLevel::warning, "an event cannot be written as JSON and is dropped: " + std::string(error.what()));
        return;
    }
    // Taken before the record is completed, so the warning below reports the JSON text alone.
    const std::size_t jsonSize = line.size() - detail::recordPrefixSize;
    detail::completeRecord(line);
    const auto result = queue->appendRecord(line);
    using Status = detail::EventQueue::AppendResult::Status;
    if (result.status == Status::tooLarge) {
        log(LogLevel::warning,
            "an event of " + std::to_string(jsonSize) + " bytes does not fit a batch and is dropped");
        return;
    }
    if (result.status == Status::failed) {
        log(LogLevel::warning, "an event is not queued: " + result.problem);
        return;
    }
    // fetch_add returns the earlier count, hence the + 1: with flushAt at 20, the 20th queued
    // event gives 19 + 1 and starts a flush. Events that were dropped or refused returned above
    // and do not count. A flushAt of 0 turns this trigger off.
    if (config.flushAt > 0 && sinceFlush.fetch_add(1) + 1 >= config.flushAt) flush(nullptr);
}

}  // namespace EventPipeline
