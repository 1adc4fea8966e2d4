/*
 * These tests check how a CompositionalLayoutConfiguration turns sizes and spacings into layout
 * parts, and what reaches a collection view once it is installed. The plain tests compare values
 * directly: sizes, equality, hashes, and the item, group and section built from them. The fixture
 * tests install a configuration on a view, with or without a provider, then ask the layout for
 * single sections or read item frames. Frames are read only once a data source is set and
 * layoutIfNeeded has run. Small providers answer per section and record what they were asked, so a
 * test can also check who asked and how often.
 */
#include "VurizUI/UIKitExtensions/CompositionalLayoutConfiguration.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "UIKit/UICollectionView.h"
#include "UIKit/UICollectionViewFlowLayout.h"

namespace VurizUI {
namespace {

using UIKit::CGRect;
using UIKit::NSCollectionLayoutDimension;
using UIKit::NSCollectionLayoutSpacing;
using Behavior = UIKit::UICollectionLayoutSectionOrthogonalScrollingBehavior;
using Direction = UIKit::UICollectionViewScrollDirection;

// The expected spacings of 24 and 8 in the tests below come from here. They differ so that mixing
// up section and group spacing would show. The optional fields start empty, and a test that needs
// an item spacing or a scrolling behaviour sets it on the settings or on the configuration.
CompositionalLayoutGroupSettings layoutConfigSettings(
    int itemsInGroup, CompositionalLayoutGroupOrientation orientation = CompositionalLayoutGroupOrientation::vertical) {
    return {.groupOrientation = orientation,
            .numberOfItemsInGroup = itemsInGroup,
            .interSectionSpacing = 24,
            .interGroupSpacing = 8,
            .interItemSpacing = std::nullopt,
            .orthogonalScrollingBehavior = std::nullopt,
            .scrollDirection = Direction::vertical};
}

// A data source of fixed item counts per section.
struct LayoutConfigSource : UIKit::UICollectionViewDataSource {
    std::vector<int> counts;
    explicit LayoutConfigSource(std::vector<int> c) : counts(std::move(c)) {}
    int numberOfSections(UIKit::UICollectionView&) override { return static_cast<int>(counts.size()); }
    // The checked at() throws for a section outside the counts. A negative section becomes a huge
    // index in the cast and throws as well, so a layout asking for a wrong section fails loudly.
    int numberOfItemsInSection(UIKit::UICollectionView&, int section) override {
        return counts.at(static_cast<std::size_t>(section));
    }
    // A test that lays out items has to register a cell class under the identifier "Cell" first,
    // as this dequeues by that name.
    std::shared_ptr<UIKit::UICollectionViewCell> cellForItemAtIndexPath(UIKit::UICollectionView& view,
                                                                        const UIKit::IndexPath& p) override {
        return view.dequeueReusableCell("Cell", p);
    }
};

// A provider that answers only the inter-group spacing and counts the questions.
struct SpacingOnlyProvider : CollectionViewSectionInterGroupSpacingProvidable {
    // Sections in the order they were asked about, with repeats kept, so one comparison checks
    // number, order and duplicates.
    std::vector<int> asked;
    // The answer varies with the section, for example 31 for section 1, so a layout that reused
    // one section's answer for another would fail. No answer equals the configuration's own 8.
    UIKit::CGFloat interGroupSpacing(int section) override {
        asked.push_back(section);
        return 30 + section;
    }
};

// A provider of every refinement.
struct FullLayoutProvider : CollectionViewDecorationItemProvidable,
                            CollectionViewSectionInsetProvidable,
                            CollectionViewBoundarySupplementaryItemsProvidable {
    // Not owned, and null until the insets are first asked for. It lets a test check that the
    // provider is handed the view the layout was installed on.
    UIKit::UICollectionView* insetsAskedBy = nullptr;
    std::vector<std::shared_ptr<UIKit::NSCollectionLayoutDecorationItem>> decorationItems(int) override {
        return {UIKit::NSCollectionLayoutDecorationItem::background("Card")};
    }
    // The section number goes into the top inset, so section 2 gives 2, 16, 4, 16 and the test can
    // tell that the right index was passed on.
    UIKit::NSDirectionalEdgeInsets sectionInsets(UIKit::UICollectionView& view, int section) override {
        insetsAskedBy = &view;
        return {static_cast<UIKit::CGFloat>(section), 16, 4, 16};
    }
    std::vector<std::shared_ptr<UIKit::NSCollectionLayoutBoundarySupplementaryItem>> boundarySupplementaryItems(
        int) override {
        return {UIKit::NSCollectionLayoutBoundarySupplementaryItem::make(
            {NSCollectionLayoutDimension::fractionalWidth(1), NSCollectionLayoutDimension::absolute(30)}, "Header",
            UIKit::NSRectAlignment::top)};
    }
};

// Holds a 320 by 400 view that starts with a flow layout, so a compositional layout found on it
// later must have come from install().
class CompositionalLayoutInstallTest : public ::testing::Test {
protected:
    // Reads the layout back from the view instead of building one, so the tests see what the view
    // really uses. The result is null if the view's layout is not a compositional one.
    std::shared_ptr<UIKit::UICollectionViewCompositionalLayout> install(const CompositionalLayoutConfiguration& config,
                                                                        const CompositionalLayoutProvider& provider) {
        UICollectionViewExt::setCompositionalLayout(*view, config, provider);
        return std::dynamic_pointer_cast<UIKit::UICollectionViewCompositionalLayout>(view->collectionViewLayout());
    }
    // Builds one section directly from the layout, with the view's size as its container. This
    // needs neither a data source nor a layout pass, so sections can be checked one at a time.
    std::shared_ptr<UIKit::NSCollectionLayoutSection> sectionAt(
        const UIKit::UICollectionViewCompositionalLayout& layout, int index) {
        return layout.sectionAt(index, {{view->bounds().size}});
    }

    // Declared before the view, so it is set up first and torn down last, and the main queue scope
    // covers the view's whole life.
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<UIKit::UICollectionView> view = std::make_shared<UIKit::UICollectionView>(
        CGRect(0, 0, 320, 400), std::make_shared<UIKit::UICollectionViewFlowLayout>());
    // With one item in each group, every row is a group of its own. The 8 points between groups
    // are therefore the gap between rows.
    CompositionalLayoutConfiguration config = CompositionalLayoutConfiguration::withHeight(
        NSCollectionLayoutDimension::absolute(50), layoutConfigSettings(1));
};

TEST(CompositionalLayoutConfiguration, InitializersFillTheSizesTheirArgumentsName) {
    // The four dimensions all differ, and 0.5 differs from the full width of 1.0. A swapped
    // argument, or a default used in place of a given width, therefore shows up in the comparison.
    const auto a = NSCollectionLayoutDimension::absolute(40);
    const auto b = NSCollectionLayoutDimension::absolute(80);
    const auto w = NSCollectionLayoutDimension::fractionalWidth(0.5);
    const auto h = NSCollectionLayoutDimension::fractionalHeight(1);
    const auto full = NSCollectionLayoutDimension::fractionalWidth(1.0);
    const auto rest = layoutConfigSettings(2);
    struct Case {
        const char* name;
        CompositionalLayoutConfiguration config;
        UIKit::NSCollectionLayoutSize item;
        UIKit::NSCollectionLayoutSize group;
    };
    // Each case lists the item and group sizes its arguments should produce. The height-only forms
    // fill in the full width: two heights 40 and 80 give an item 40 high in a group 80 high, and a
    // single height of 80 serves for both.
    const Case cases[] = {
        {"memberwise", CompositionalLayoutConfiguration::make({a, b}, {w, h}, rest), {a, b}, {w, h}},
        {"fourDimensions", CompositionalLayoutConfiguration::withDimensions(a, b, w, h, rest), {a, b}, {w, h}},
        {"widthAndHeight", CompositionalLayoutConfiguration::withSize(w, b, rest), {w, b}, {w, b}},
        {"twoHeights", CompositionalLayoutConfiguration::withHeights(a, b, rest), {full, a}, {full, b}},
        {"oneHeight", CompositionalLayoutConfiguration::withHeight(b, rest), {full, b}, {full, b}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.config.itemSize, c.item);
        EXPECT_EQ(c.config.groupSize, c.group);
        EXPECT_EQ(c.config.numberOfItemsInGroup, 2);
        EXPECT_EQ(c.config.interSectionSpacing, 24);
        EXPECT_EQ(c.config.interGroupSpacing, 8);
    }
}

TEST(CompositionalLayoutConfiguration, EqualValuesHashAlikeAndAnAbsentBehaviourDiffersFromNone) {
    const auto config = CompositionalLayoutConfiguration::withHeight(NSCollectionLayoutDimension::absolute(50),
                                                                     layoutConfigSettings(3));
    const auto same = CompositionalLayoutConfiguration::withHeight(NSCollectionLayoutDimension::absolute(50),
                                                                   layoutConfigSettings(3));
    const std::hash<CompositionalLayoutConfiguration> hash;
    EXPECT_EQ(config, same);
    EXPECT_EQ(hash(config), hash(same));

    // An optional holding none is not equal to an empty optional, so setting the behaviour
    // explicitly makes a different configuration, and the hash has to take that difference in too.
    auto withNone = config;
    withNone.orthogonalScrollingBehavior = Behavior::none;
    EXPECT_NE(config, withNone);
    EXPECT_NE(hash(config), hash(withNone));

    // Both spacings carry the number 4, so only their kind tells them apart. Comparing the number
    // alone would make these two equal.
    auto fixed = config;
    fixed.interItemSpacing = NSCollectionLayoutSpacing::fixed(4);
    auto flexible = config;
    flexible.interItemSpacing = NSCollectionLayoutSpacing::flexible(4);
    EXPECT_NE(fixed, flexible);
    EXPECT_NE(fixed, config);
}

// A group of one lists its item and has no repeat count, while a group of three holds the same
// single item with a repeat count of 3. The axis follows the orientation in both forms.
TEST(CompositionalLayoutConfiguration, OneItemGroupsListTheirItemAndLargerGroupsRepeatIt) {
    struct Case {
        const char* name;
        int count;
        CompositionalLayoutGroupOrientation orientation;
        std::optional<int> repeatCount;
        UIKit::NSCollectionLayoutGroup::Axis axis;
    };
    using Axis = UIKit::NSCollectionLayoutGroup::Axis;
    const Case cases[] = {
        {"oneVertical", 1, CompositionalLayoutGroupOrientation::vertical, std::nullopt, Axis::vertical},
        {"threeVertical", 3, CompositionalLayoutGroupOrientation::vertical, 3, Axis::vertical},
        {"oneHorizontal", 1, CompositionalLayoutGroupOrientation::horizontal, std::nullopt, Axis::horizontal},
        {"threeHorizontal", 3, CompositionalLayoutGroupOrientation::horizontal, 3, Axis::horizontal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = CompositionalLayoutConfiguration::withHeight(NSCollectionLayoutDimension::absolute(50),
                                                                   layoutConfigSettings(c.count, c.orientation));
        // Set for the one-item cases as well, since the spacing is expected on the group whatever
        // its count.
        config.interItemSpacing = NSCollectionLayoutSpacing::fixed(6);
        const auto parts = config.makeLayoutComponents();
        EXPECT_EQ(parts.group->repeatCount(), c.repeatCount);
        EXPECT_EQ(parts.group->axis(), c.axis);
        // Stops here if the list is empty, because front() below needs an element. The size is 1
        // even for three items, as repetition is held in the count and not in the list.
        ASSERT_EQ(parts.group->subitems().size(), 1u);
        EXPECT_EQ(parts.group->subitems().front(), parts.item);
        EXPECT_EQ(parts.group->interItemSpacing(), NSCollectionLayoutSpacing::fixed(6));
        EXPECT_EQ(parts.section->group(), parts.group);
        // Left to the installer.
        EXPECT_EQ(parts.section->interGroupSpacing(), 0);
    }
}

TEST_F(CompositionalLayoutInstallTest, ItemsOfARepeatingGroupFollowTheGroupsOrientation) {
    const auto itemSize = UIKit::NSCollectionLayoutSize{NSCollectionLayoutDimension::absolute(60),
                                                        NSCollectionLayoutDimension::absolute(40)};
    // The group has room for both directions: three items across take 3 * 60 + 2 * 5 = 190 of 320,
    // and three down take 3 * 40 + 2 * 5 = 130 of 140. Nothing wraps or gets squeezed, so the
    // frames show the orientation alone.
    const auto groupSize = UIKit::NSCollectionLayoutSize{NSCollectionLayoutDimension::fractionalWidth(1),
                                                         NSCollectionLayoutDimension::absolute(140)};
    auto source = std::make_shared<LayoutConfigSource>(std::vector<int>{3});
    view->registerClass<UIKit::UICollectionViewCell>("Cell");
    view->setDataSource(source);
    // Both orientations go onto the same view, so the second round also checks that a new layout
    // replaces the frames of the first.
    for (auto orientation :
         {CompositionalLayoutGroupOrientation::horizontal, CompositionalLayoutGroupOrientation::vertical}) {
        auto settings = layoutConfigSettings(3, orientation);
        settings.interItemSpacing = NSCollectionLayoutSpacing::fixed(5);
        install(CompositionalLayoutConfiguration::make(itemSize, groupSize, settings), {});
        view->layoutIfNeeded();
        const bool horizontal = orientation == CompositionalLayoutGroupOrientation::horizontal;
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        // One item and one gap along the group's axis: 60 + 5 = 65 across or 40 + 5 = 45 down. The
        // next line doubles that to 130 or 90.
        EXPECT_EQ(view->frameForItem({0, 1}), horizontal ? CGRect(65, 0, 60, 40) : CGRect(0, 45, 60, 40));
        EXPECT_EQ(view->frameForItem({0, 2}), horizontal ? CGRect(130, 0, 60, 40) : CGRect(0, 90, 60, 40));
    }
}

TEST_F(CompositionalLayoutInstallTest, TheLayoutTakesSpacingAndDirectionFromTheConfiguration) {
    auto layout = install(config, {});
    // The cast in install() gives null for a layout of another kind, and the lines below
    // dereference it.
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->configuration()->interSectionSpacing(), 24);
    EXPECT_EQ(layout->configuration()->scrollDirection(), Direction::vertical);
    // back() needs at least one recorded change, so the test stops here if the view saw none.
    ASSERT_FALSE(view->layoutChanges().empty());
    EXPECT_FALSE(view->layoutChanges().back().animated);

    // Two sections of 3 and 2 rows 50 high, 8 between rows and 24 between sections.
    auto source = std::make_shared<LayoutConfigSource>(std::vector<int>{3, 2});
    view->registerClass<UIKit::UICollectionViewCell>("Cell");
    view->setDataSource(source);
    view->reloadData();
    view->layoutIfNeeded();
    // Rows start at 0, 58 and 116, so the first section ends at 166. Adding 24 puts the second
    // section at 190, its rows at 190 and 248, and the end of the content at 298.
    EXPECT_EQ(view->frameForItem({0, 2}), CGRect(0, 116, 320, 50));
    EXPECT_EQ(view->frameForItem({1, 0}), CGRect(0, 190, 320, 50));
    EXPECT_EQ(view->contentSize().height, 298);
}

TEST_F(CompositionalLayoutInstallTest, ASpacingProviderIsAskedForEverySectionAndReplacesTheConfigurationsSpacing) {
    auto provider = std::make_shared<SpacingOnlyProvider>();
    auto layout = install(config, CompositionalLayoutProvider::of(provider));
    for (int section = 0; section < 3; ++section) {
        auto built = sectionAt(*layout, section);
        EXPECT_EQ(built->interGroupSpacing(), 30 + section);
        // This provider answers nothing but the spacing, so decorations and insets must stay at
        // their defaults.
        EXPECT_TRUE(built->decorationItems().empty());
        EXPECT_EQ(built->contentInsets(), UIKit::NSDirectionalEdgeInsets{});
    }
    // Exactly one question per section, in order. It also shows that installing the layout asks
    // nothing by itself, as an extra question would lengthen the list.
    EXPECT_EQ(provider->asked, (std::vector<int>{0, 1, 2}));

    // Installed over the earlier layout without a provider, so the configuration's 8 applies to
    // each section again.
    auto plain = install(config, {});
    for (int section = 0; section < 3; ++section) EXPECT_EQ(sectionAt(*plain, section)->interGroupSpacing(), 8);
}

// Asks the same layout for the same section before and after the provider goes away. What the
// provider supplied disappears, while what the configuration supplied stays.
TEST_F(CompositionalLayoutInstallTest, AProviderRefinesEachSectionUntilItIsReleased) {
    auto provider = std::make_shared<FullLayoutProvider>();
    config.orthogonalScrollingBehavior = Behavior::groupPaging;
    auto layout = install(config, CompositionalLayoutProvider::of(provider));

    auto refined = sectionAt(*layout, 2);
    ASSERT_EQ(refined->decorationItems().size(), 1u);
    EXPECT_EQ(refined->decorationItems().front()->elementKind(), "Card");
    EXPECT_EQ(refined->contentInsets(), (UIKit::NSDirectionalEdgeInsets{2, 16, 4, 16}));
    EXPECT_EQ(provider->insetsAskedBy, view.get());
    ASSERT_EQ(refined->boundarySupplementaryItems().size(), 1u);
    EXPECT_EQ(refined->boundarySupplementaryItems().front()->elementKind(), "Header");
    // This provider does not answer for the group spacing, so the configuration's value holds even
    // though a provider is present.
    EXPECT_EQ(refined->interGroupSpacing(), 8);
    EXPECT_EQ(refined->orthogonalScrollingBehavior(), Behavior::groupPaging);

    // Drops the test's own reference, after the last read through it. The layout is expected not
    // to keep the provider alive, and to build plain sections from here on.
    provider.reset();
    auto plain = sectionAt(*layout, 2);
    EXPECT_TRUE(plain->decorationItems().empty());
    EXPECT_EQ(plain->contentInsets(), UIKit::NSDirectionalEdgeInsets{});
    EXPECT_TRUE(plain->boundarySupplementaryItems().empty());
    EXPECT_EQ(plain->interGroupSpacing(), 8);
    EXPECT_EQ(plain->orthogonalScrollingBehavior(), Behavior::groupPaging);
}

}  // namespace
}  // namespace VurizUI
