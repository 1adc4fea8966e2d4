// Fuzzes the streak model as the widget reads it, and runs its day arithmetic on what decodes.
#include "Foundation/Calendar.h"
#include "FuzzSupport.hpp"
#include "SharedModels/StreakWidgetViewModel.hpp"

// Runs a decoded model's day calculations against one fixed moment and time zone, so an input does
// not depend on when or where it is replayed. Of their results only the roll-forward is checked:
// it must keep the number of calendar days.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto model = VurizFuzz::decodeAndRoundTrip<SharedModels::StreakWidgetViewModel>(data, size);
    if (!model) return 0;
    // Built once, by the first input that decodes, and reused for later ones.
    static const Foundation::Calendar calendar(Foundation::Calendar::Identifier::gregorian,
                                               *Foundation::TimeZone::withIdentifier("Europe/Berlin"));
    const Foundation::Date now = Foundation::Date::withTimeIntervalSinceReferenceDate(787'000'000);
    (void)model->generatedDay(calendar);
    (void)model->nextRefreshDate(now, calendar);
    const auto rolled = model->rolledForward(now, calendar);
    if (rolled.calendarDays.size() != model->calendarDays.size())
        VurizFuzz::fail("the roll-forward changed the day count", "");
    return 0;
}
