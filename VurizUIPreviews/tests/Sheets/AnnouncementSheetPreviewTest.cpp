// The announcement sheet's catalogue page shows the sheet itself, as its controls set it, before any tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "DeclarativeUI/PresentationHost.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/ViewRef.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/Sheets/AnnouncementSheet.h"
#include "VurizUIPreviews/PreviewPages.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

TEST(AnnouncementSheetPreview, ThePageShowsTheSheetWithoutATap) {
    Dispatch::MainQueueTestScope scope;
    const auto previews = VurizUIPreviews::discoverPreviews();
    const auto page = std::find_if(previews.begin(), previews.end(),
                                   [](const auto& p) { return p.previewName == "Announcement Sheet"; });
    // Stops the test when no page has that title, since the end iterator must not be dereferenced
    // below.
    ASSERT_NE(page, previews.end());
    ViewHost::Options options;
    options.proposal = {390, 844};
    options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
    PresentationHost host(page->getView(), options);
    // Queued work runs first, so a sheet presented by work the page queues at the start would
    // already count as a layer in the next check.
    scope.queue().runUntilIdle();
    EXPECT_TRUE(host.layers().empty());  // nothing presented
    // The search starts at the presenter's own root, so the sheet has to be part of the page
    // itself and not of a layer above it.
    const auto sheet = host.presenter().root().find<AnnouncementSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_GE(sheet->frame()->height(), 500);
}

}  // namespace
}  // namespace VurizUI
