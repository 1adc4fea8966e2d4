/*
 * Tests how an activity's JSON attributes and state become its lock screen view and Dynamic
 * Island, and how the island's expanded content is laid out. `PinWidget` puts the decoded values
 * into its text and URL, so the tests can tell from the output that both files' contents arrived.
 * Views are checked by hosting them at a fixed proposed size and calling `update()` before texts
 * or frames are read. The last test covers the raw names of the presentations.
 */
#include "WidgetKit/ActivityConfiguration.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Foundation/Coding.h"
#include "WidgetKit/WidgetBundle.h"

namespace WidgetKit {
namespace {

using namespace DeclarativeUI;
using Position = DynamicIslandExpandedRegionPosition;

// The smallest attributes type with a nested state: `id` comes from the attributes JSON and
// `label` from the state JSON, each under the key given in `codingFields`.
struct Pin {
    struct ContentState {
        std::string label;
        static constexpr auto codingFields() { return std::tuple{Foundation::field("label", &ContentState::label)}; }
        friend bool operator==(const ContentState&, const ContentState&) = default;
    };
    std::string id;
    static constexpr auto codingFields() { return std::tuple{Foundation::field("id", &Pin::id)}; }
    friend bool operator==(const Pin&, const Pin&) = default;
};

}  // namespace
}  // namespace WidgetKit

// A specialization of `std::hash` cannot be declared inside `WidgetKit`, so the namespaces are
// closed before it and reopened after. It hashes `label`, the only field equality compares, so
// equal states have equal hashes.
template <>
struct std::hash<WidgetKit::Pin::ContentState> {
    std::size_t operator()(const WidgetKit::Pin::ContentState& s) const noexcept {
        return std::hash<std::string>{}(s.label);
    }
};

namespace WidgetKit {
namespace {

struct PinWidget {
    ActivityConfiguration body() const {
        return ActivityConfiguration::of<Pin>(
            "pin", [](const ActivityViewContext<Pin>& c) { return View(Text(c.attributes.id + ":" + c.state.label)); },
            [](const ActivityViewContext<Pin>& c) {
                // The number in each region differs on purpose for the leading one, and there is
                // no center region, which the layout test relies on.
                return DynamicIsland({{Position::bottom, 0, Text("bottom")},
                                      {Position::leading, 1, Text("lead")},
                                      {Position::trailing, 0, Text("trail")}},
                                     Text("L"), Text("T"), Text("M"))
                    .widgetURL("pin://" + c.attributes.id);
            });
    }
};

TEST(ActivityConfiguration, BuildsPresentationsFromTheWireForm) {
    const AnyWidget widget = PinWidget{};
    EXPECT_EQ(widget.kind(), "pin");
    ASSERT_TRUE(widget.asActivityConfiguration());
    // A widget made from an activity configuration must not also pass for a timeline widget.
    EXPECT_FALSE(widget.asWidgetConfiguration());
    const auto presentations = widget.asActivityConfiguration()->presentations(R"({"id": "a"})", R"({"label": "b"})");
    EXPECT_EQ(presentations.dynamicIsland.widgetURL(), "pin://a");
    ViewHost host(presentations.lockScreen, {.proposal = ProposedViewSize::from({200, 50})});
    host.update();
    // "a" comes from the attributes and "b" from the state, so mixing up the two arguments would
    // show here.
    EXPECT_EQ(host.root().texts(), std::vector<std::string>{"a:b"});
    // The attributes are valid here, so the exception can only come from the state, which lacks
    // its `label`.
    EXPECT_THROW(widget.asActivityConfiguration()->presentations(R"({"id": "a"})", "{}"), Foundation::DecodingError);
}

TEST(ActivityConfiguration, ExpandedLayoutAndMargins) {
    const DynamicIsland island = PinWidget{}.body().presentations(R"({"id": "a"})", R"({"label": "b"})").dynamicIsland;
    EXPECT_EQ(island.expandedRegions(Position::leading).size(), 1u);
    EXPECT_EQ(island.expandedRegions(Position::center).size(), 0u);
    // Nothing is returned until margins have been set; the system's 16 points appear only when
    // some edges are overridden, as checked below.
    EXPECT_FALSE(island.contentMargins(DynamicIslandMode::expanded));

    // Margins set on some edges keep the system's on the others.
    const DynamicIsland tight = island.contentMargins(EdgeSet::horizontal(), 4, DynamicIslandMode::expanded);
    // The order is top, leading, bottom, trailing: the horizontal edges become 4 and the other two
    // keep 16.
    EXPECT_EQ(tight.contentMargins(DynamicIslandMode::expanded), (EdgeInsets{16, 4, 16, 4}));
    // A second call builds on the first: top becomes 0 while the 4 set on the sides remains.
    EXPECT_EQ(tight.contentMargins(EdgeSet::top(), 0, DynamicIslandMode::expanded)
                  .contentMargins(DynamicIslandMode::expanded),
              (EdgeInsets{0, 4, 16, 4}));

    // Leading and trailing along the top, the bottom region below them.
    ViewHost host(tight.expandedContent(), {.proposal = ProposedViewSize::from({300, 120}),
                                            .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()});
    host.update();
    const CGRect lead = *host.root().findText("lead")->frame();
    const CGRect trail = *host.root().findText("trail")->frame();
    const CGRect bottom = *host.root().findText("bottom")->frame();
    // The proposal is 300 wide with side margins of 4, so the leading text starts at 4 and the
    // trailing one ends at 300 - 4 = 296.
    EXPECT_DOUBLE_EQ(lead.minX(), 4);
    EXPECT_DOUBLE_EQ(trail.maxX(), 296);
    EXPECT_DOUBLE_EQ(lead.minY(), trail.minY());
    EXPECT_GE(bottom.minY(), lead.maxY());
}

TEST(ActivityConfiguration, PresentationNames) {
    EXPECT_EQ(Foundation::rawValue(ActivityPresentation::compactTrailing), "compactTrailing");
    EXPECT_EQ(Foundation::fromRawValue<ActivityPresentation>("lockScreen"), ActivityPresentation::lockScreen);
    // Raw names are case-sensitive, so a capital L finds no presentation.
    EXPECT_FALSE(Foundation::fromRawValue<ActivityPresentation>("LockScreen"));
}

}  // namespace
}  // namespace WidgetKit
