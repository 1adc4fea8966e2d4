/*
 * Checks the size and text of NewTagView by laying it out in a host with fixed text metrics. The
 * feature style is compared with the same localized text hosted alone, so the difference between
 * the two sizes is the padding. The announcement style is checked against set dimensions instead.
 */
#include "VurizUI/Tags/NewTagView.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

CGSize newTagSize(NewTagView::Style style, CGFloat width = 390) {
    ViewHost::Options options;
    options.proposal = {width, 400};
    options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
    ViewHost host(NewTagView(style), options);
    return host.size();
}

// Uses the same string, measurer and proposal as newTagSize; the font must match the tag's, or the
// padding sums no longer add up.
CGSize newTagTextSize() {
    ViewHost::Options options;
    options.proposal = {390, 400};
    options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
    ViewHost host(Text(VurizLocalization::VurizLocalizationKey::myQuestionsNewIndicator.localized())
                      .font(VurizDesignTokens::VurizTextStyle::heavyRounded11Alt2().font()),
                  options);
    return host.size();
}

TEST(NewTagView, FeatureHugsItsTextWithinItsPadding) {
    Dispatch::MainQueueTestScope scope;
    const CGSize text = newTagTextSize();
    const CGSize tag = newTagSize(NewTagView::Style::feature);
    EXPECT_DOUBLE_EQ(tag.width, text.width + 16);
    EXPECT_DOUBLE_EQ(tag.height, text.height + 8);
}

TEST(NewTagView, AnnouncementIsTwentyEightHighAndAtLeastSixtyWide) {
    Dispatch::MainQueueTestScope scope;
    const CGSize tag = newTagSize(NewTagView::Style::announcement);
    EXPECT_DOUBLE_EQ(tag.height, 28);
    // Only a lower bound, because a longer translation may need more room.
    EXPECT_GE(tag.width, 60);
}

TEST(NewTagView, ShowsTheNewIndicatorText) {
    Dispatch::MainQueueTestScope scope;
    ViewHost host(NewTagView(NewTagView::Style::feature), {.proposal = {390, 400}});
    EXPECT_TRUE(host.root().findText(VurizLocalization::VurizLocalizationKey::myQuestionsNewIndicator.localized()));
    // Fails if the lookup falls back to the raw key, which the check above would not notice.
    EXPECT_NE(VurizLocalization::VurizLocalizationKey::myQuestionsNewIndicator.localized(),
              "my_questions_new_indicator");
}

}  // namespace
}  // namespace VurizUI
