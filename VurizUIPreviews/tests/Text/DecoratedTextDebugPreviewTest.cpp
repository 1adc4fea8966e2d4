/*
 * Hosts two catalogue pages and checks the decorated texts they show. A page is found by its title
 * among the discovered previews, updated once and drained, and its text components are then copied
 * out of the view tree, so the tests read plain values after the host is gone. The assertions go
 * by position in the returned list, so adding or reordering samples on a page shifts what they
 * check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DeclarativeUI/ViewHost.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/Text/DecoratedText.h"
#include "VurizUIPreviews/PreviewPages.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

// Returns the decorated texts a catalogue page shows, hosting it 390 points wide.
std::vector<DecoratedText> decoratedPreviewTexts(const std::string& title) {
    for (const auto& preview : VurizUIPreviews::discoverPreviews()) {
        if (preview.previewName != title) continue;
        EXPECT_EQ(preview.sectionName, "VurizUI");
        // Declared before the host, so the queue is still in place when the host is destroyed.
        Dispatch::MainQueueTestScope scope;
        DeclarativeUI::ViewHost host(preview.getView(), Testing::fixedMetrics({390, std::nullopt}));
        host.update();
        scope.queue().runUntilIdle();
        std::vector<DecoratedText> texts;
        for (const auto& ref : host.root().findAll<DecoratedText>()) {
            texts.push_back(ref.element().nodeAs<DeclarativeUI::detail::ComponentNode<DecoratedText>>()->component);
        }
        return texts;
    }
    // This failure doesn't stop the caller; the empty list does, because the callers' size
    // assertions end the test before anything is indexed.
    ADD_FAILURE() << "no catalogue page " << title;
    return {};
}

TEST(DecoratedTextDebugPreview, SevenBubblesWithTheirMarks) {
    const auto texts = decoratedPreviewTexts("Decorated Text");
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(*texts[0].source.asString(), "Sí, tene piscina.");
    ASSERT_EQ(texts[0].spans.size(), 2u);
    // With the end excluded, 4 to 8 covers "tene" when "í" counts as one unit; UTF-8 byte offsets
    // would be 5 to 9.
    EXPECT_EQ(texts[0].spans[0].range, (IntRange{4, 8}));
    EXPECT_TRUE(texts[0].spans[0].decoration.asFill());
    EXPECT_EQ(*texts[0].spans[1].decoration.asUnderline()->style.asDotted(), 6);
    EXPECT_TRUE(texts[2].spans.empty());
    EXPECT_TRUE(texts[3].spans[1].decoration.asUnderline()->style.isSolid());
    EXPECT_EQ(texts[4].spans.size(), 1u);
    EXPECT_TRUE(texts[5].spans[0].decoration.asUnderline());
}

TEST(DecoratedTextDebugPreview, FourStyledLinesWithOneGloss) {
    const auto texts = decoratedPreviewTexts("Decorated Text - Styled Lines");
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1].source.kind(), DecoratedTextTokenizer::Source::Kind::utf16);
    EXPECT_EQ(DecoratedText::glossPlacements(texts[1].spans).at(0).gloss.text, "Want to");
    EXPECT_EQ(texts[3].spans[0].range, (IntRange{8, 11}));
}

}  // namespace
}  // namespace VurizUI
