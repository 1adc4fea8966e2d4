// Renders a contact sheet of the streak-countdown lock screen to a PNG, for looking at the artwork:
// every scene while counting down and every final state, each on its background tint, at a
// 393-point-wide banner, plus the frozenScene2 countdown at 360 points (its wider subtitle rule)
// and the flames at Dynamic Island size.
//
// Usage: StreakCountdownSheet out.png
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/Render.h"
#include "StreakCountdownActivity/StreakCountdownBuildingBlocks.h"
#include "StreakCountdownActivity/StreakCountdownLockScreenView.h"
#include "StreakCountdownActivity/StreakCountdownSceneStyle.h"
#include "VurizLocalization/TextExt.h"

using namespace DeclarativeUI;
using namespace StreakCountdownActivity;
using ContentState = StreakCountdownActivityAttributes::ContentState;

namespace {

// Builds sample content states around one fixed moment, wraps each in a captioned banner, arranges
// the banners in a grid with the flames below, and writes the result as an image. Deadlines are
// offsets from this date and the host draws at the same date, so each timer shows the time left
// its sample asks for, whatever the real clock says.
const Foundation::Date renderDate = Foundation::Date::withTimeIntervalSince1970(1'700'000'000);

View label(const std::string& text) {
    return Text(text).font(Font::system(11)).foregroundColor(Color(0.35, 0.35, 0.4)).fixedSize();
}

ContentState counting(int artBucket, double secondsLeft, std::int64_t streak) {
    return ContentState::make(renderDate + secondsLeft, streak, artBucket, "2026-12-14", 1);
}

// Starts from a countdown with zero seconds left, so the deadline is the render date itself. With
// repair lessons the repairable streak is one more than the given one: 16 with 2 lessons gives 17.
// Without lessons it stays unset.
ContentState finalState(std::int64_t streak, std::optional<std::int64_t> repairLessons) {
    ContentState state = counting(0, 0, streak);
    state.isFinal = true;
    state.isEarlyEnd = false;
    state.repairLessons = repairLessons;
    if (repairLessons) state.repairStreakCount = streak + 1;
    return state;
}

// The caption adds the name of the style chosen for the state, so a picture can be matched to its
// scene. The tint goes on after the frame and before the clip, so it fills the full 160-point
// height and is rounded with the content.
View banner(const ContentState& state, CGFloat width, const std::string& caption) {
    const StreakCountdownLockScreenView view{state};
    return VStack(
        {.alignment = HorizontalAlignment::leading, .spacing = 3},
        {label(caption + " · " + std::string(StreakCountdownSceneStyle::of(state).name())),
         View(view).frame(width, 160).background(view.activityBackgroundTint()).clipShape(RoundedRectangle(22))});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: StreakCountdownSheet out.png\n");
        return 2;
    }
    VurizLocalization::TextExt::shapeTextsInCurrentLanguage();
    try {
        // Seconds left, indexed by art bucket together with the streaks below: bucket 0 has 14340,
        // which is 3:59:00, and bucket 4 has 1500, which is 25:00. Both arrays must keep as many
        // values as the loop has buckets.
        const double leftByScene[] = {4 * 3600 - 60, 3 * 3600 + 900,  2 * 3600 + 1200, 3600 + 300,
                                      1500,          3 * 3600 + 1800, 2 * 3600 + 600,  3000};
        const std::int64_t streaks[] = {12, 47, 365, 1234, 8, 21, 100, 3};
        std::vector<View> cells;
        for (int bucket = 0; bucket < 8; ++bucket) {
            cells.push_back(banner(counting(bucket, leftByScene[bucket], streaks[bucket]), 393,
                                   "art bucket " + std::to_string(bucket)));
        }
        cells.push_back(banner(finalState(16, 2), 393, "final, repair with 2 lessons"));
        cells.push_back(banner(finalState(30, std::nullopt), 393, "final, frozen"));
        cells.push_back(banner(finalState(0, std::nullopt), 393, "final, lost"));
        // Repeats bucket 6 with the same time and streak, so only the width differs from its
        // 393-point banner.
        cells.push_back(banner(counting(6, 2 * 3600 + 600, 100), 360, "art bucket 6 at 360 points"));

        std::vector<View> rows;
        // Three banners a row: the twelve cells fill four rows. The inner bound on the cell count
        // also allows a shorter last row.
        for (std::size_t i = 0; i < cells.size(); i += 3) {
            std::vector<View> row;
            for (std::size_t j = i; j < cells.size() && j < i + 3; ++j) row.push_back(cells[j]);
            rows.push_back(HStack({.alignment = VerticalAlignment::top, .spacing = 16}, std::move(row)));
        }
        rows.push_back(label("Flames at 20 points: badged, plain"));
        rows.push_back(HStack({.spacing = 12}, {StreakCountdownFlame{true}, StreakCountdownFlame{false}})
                           .padding(8)
                           .background(Color(0.1, 0.1, 0.12)));
        const View sheet = VStack({.alignment = HorizontalAlignment::leading, .spacing = 12}, std::move(rows))
                               .padding(16)
                               .background(Color(0.96, 0.96, 0.97));
        ViewHost::Options options;
        // With no size proposed, the sheet takes the size its content needs, so added rows make
        // the picture taller.
        options.proposal = ProposedViewSize::unspecified();
        options.date = renderDate;
        ViewHost host(sheet, options);
        // Two pixels a point: a 393-point banner comes out 786 pixels wide.
        renderToFile(host, argv[1], ImageFormat::png, {.scale = 2});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "StreakCountdownSheet: %s\n", e.what());
        return 1;
    }
    return 0;
}
