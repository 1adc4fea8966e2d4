// The voice action button's catalogue page, reached through the debug catalogue's registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/Loading/Loader.h"
#include "VurizUI/Voice/VoiceActionButton.h"
#include "VurizUIPreviews/PreviewPages.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// Returns null when the page is not registered. Otherwise the pointer leads into a static list, so
// it stays valid between tests.
const DebugScreenPreviews::DebugScreenPreview* voiceButtonPreview() {
    static const auto previews = VurizUIPreviews::discoverPreviews();
    auto it = std::find_if(previews.begin(), previews.end(),
                           [](const auto& p) { return p.previewName == "Voice Action Button"; });
    return it == previews.end() ? nullptr : &*it;
}

TEST(VoiceActionButtonPreview, IsListedUnderTheKitsSection) {
    const auto* preview = voiceButtonPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->sectionName, "VurizUI");
}

TEST(VoiceActionButtonPreview, ShowsEveryLookAndLoadsForTheDemonstrationsTime) {
    Dispatch::MainQueueTestScope scope;
    ViewHost host(voiceButtonPreview()->getView(), Testing::fixedMetrics({390, 1000}));
    scope.queue().runUntilIdle();
    const auto buttons = host.root().findAll<VoiceActionButton>();
    // Stops the test on a wrong count, since the later steps rely on the last button being the 1 s
    // demonstration.
    ASSERT_EQ(buttons.size(), 8u);
    EXPECT_EQ(host.root().findAll<Loader>().size(), 2u) << "row 3 loads";
    EXPECT_EQ(host.root().findAll<ActionButtonPulseView>().size(), 3u)
        << "rows 1 and 2, and the idle 1 s demonstration";
    for (const char* caption : {"Tap to simulate loading", "0.2s response", "1s response"}) {
        EXPECT_TRUE(host.root().findText(caption)) << caption;
    }

    // The centre is worked out once, before loading starts, and used again for the second tap, so
    // both taps aim at the same point.
    const CGRect slow = Testing::frameOf(host.root().findAll<VoiceActionButton>().back());
    const CGPoint centre{slow.origin.x + slow.size.width / 2, slow.origin.y + slow.size.height / 2};
    ASSERT_TRUE(host.tap(centre));
    scope.queue().runUntilIdle();
    // One button changes state: loaders go from 2 to 3 and pulse views from 3 to 2.
    EXPECT_EQ(host.root().findAll<Loader>().size(), 3u);
    EXPECT_EQ(host.root().findAll<ActionButtonPulseView>().size(), 2u) << "loading hides the rings";
    EXPECT_FALSE(host.tap(centre)) << "a loading button ignores taps";
    // Time moves only through the test's scheduler, so nothing really waits. At 0.9 s the button
    // must still be loading; the further 0.1 s reaches exactly 1 s and must end it. Each advance
    // is followed by a drain, so that the work it releases has run before the tree is read.
    scope.scheduler().advance(Dispatch::fromSeconds(0.9));
    scope.queue().runUntilIdle();
    EXPECT_EQ(host.root().findAll<Loader>().size(), 3u);
    scope.scheduler().advance(Dispatch::fromSeconds(0.1));
    scope.queue().runUntilIdle();
    EXPECT_EQ(host.root().findAll<Loader>().size(), 2u) << "after 1 s the icon is back";
}

}  // namespace
}  // namespace VurizUI
