/*
 * Turns rows of a static table into gradient stop lists that callers fetch by enum value. A
 * value's number is its row index, so the enum and the table must keep the same order, and a value
 * past the table throws from `at`. All lists are built on the first request, and later requests
 * return references to that storage.
 */
#include "StreakCountdownActivity/StreakCountdownStopLists.h"

#include "Styles/SceneStyleTables.h"
#include "VurizUI/UIColorExt.h"

namespace StreakCountdownActivity {

namespace {

std::size_t indexOf(StreakCountdownStopList list) { return static_cast<std::size_t>(list); }

// A prefix is expanded by recursion, so its stops come first and the row's own follow. A chain of
// prefixes must end in a row without one, or the recursion would not stop.
std::vector<DeclarativeUI::Gradient::Stop> buildStops(StreakCountdownStopList list) {
    const detail::StopListRow& row = detail::stopListRows.at(indexOf(list));
    std::vector<DeclarativeUI::Gradient::Stop> out;
    if (row.prefix) out = buildStops(*row.prefix);
    for (const detail::StopRow& stop : row.written) {
        out.push_back({DeclarativeUI::Color(VurizUI::UIColorExt::hex(stop.hex, stop.alpha)), stop.location});
    }
    return out;
}

}  // namespace

const std::vector<StreakCountdownStopList>& allStopLists() {
    static const std::vector<StreakCountdownStopList> lists = [] {
        std::vector<StreakCountdownStopList> out;
        for (std::size_t i = 0; i < detail::stopListRows.size(); ++i)
            out.push_back(static_cast<StreakCountdownStopList>(i));
        return out;
    }();
    return lists;
}

const std::vector<DeclarativeUI::Gradient::Stop>& stops(StreakCountdownStopList list) {
    // Built together once (a thread-safe static), then shared read-only.
    static const std::array<std::vector<DeclarativeUI::Gradient::Stop>, detail::stopListRows.size()> built = [] {
        std::array<std::vector<DeclarativeUI::Gradient::Stop>, detail::stopListRows.size()> out;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = buildStops(static_cast<StreakCountdownStopList>(i));
        return out;
    }();
    return built.at(indexOf(list));
}

std::string_view stopListName(StreakCountdownStopList list) { return detail::stopListRows.at(indexOf(list)).name; }

// Leaves out the stops taken from a prefix, which `stops(list)` includes.
std::size_t writtenStopCount(StreakCountdownStopList list) {
    return detail::stopListRows.at(indexOf(list)).written.size();
}

}  // namespace StreakCountdownActivity
