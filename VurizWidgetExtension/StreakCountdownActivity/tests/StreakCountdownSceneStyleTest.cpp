/*
 * Pins the colours, pictures and layer treatment of the countdown styles against tables of design
 * values. A shared list holds the eight scenes followed by the three final states, and several
 * tests match their tables to it by position, so its order matters. The stop-list tests cover the
 * raw gradient data, the style tests cover which style a state selects and what it contains, and
 * the last group renders backgrounds to inspect the order of their modifiers.
 */
#include "StreakCountdownActivity/StreakCountdownSceneStyle.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/ViewRef.h"
#include "StreakCountdownActivity/StreakCountdownDrawing.h"
#include "support/ViewTesting.h"

namespace StreakCountdownActivity {
namespace {

using namespace testing;
using SharedModels::StreakCountdownFinalState;
using SharedModels::StreakCountdownScene;
using List = StreakCountdownStopList;

// Built once on first use and shared by the tests. The order is scene1 to scene5, frozenScene1 to
// frozenScene3, repair, frozen, lost; reordering it breaks the tables that are indexed alongside
// it.
const std::vector<StreakCountdownSceneStyle>& allStyles() {
    static const std::vector<StreakCountdownSceneStyle> styles = [] {
        std::vector<StreakCountdownSceneStyle> out;
        // Raw values 0 to 7 must all map to a scene, since the optional is dereferenced without a
        // check.
        for (int raw = 0; raw < 8; ++raw) {
            out.push_back(StreakCountdownSceneStyle::scene(*SharedModels::streakCountdownScene(raw)));
        }
        // The lesson count of 2 is arbitrary: a later test shows that it does not affect the look.
        out.push_back(StreakCountdownSceneStyle::finalState(StreakCountdownFinalState::repair(2)));
        out.push_back(StreakCountdownSceneStyle::finalState(StreakCountdownFinalState::frozen()));
        out.push_back(StreakCountdownSceneStyle::finalState(StreakCountdownFinalState::lost()));
        return out;
    }();
    return styles;
}

// Joins colour and location into one string so that a failure shows both. std::to_string prints
// six decimals, so 0.75 becomes "0.750000", and differences beyond the sixth decimal go unnoticed.
// An index past the end throws from at() instead of reading outside the list.
std::string stopText(List list, std::size_t index) {
    const auto& stop = stops(list).at(index);
    return hexOf(stop.color) + " at " + std::to_string(stop.location);
}

TEST(StreakCountdownStopLists, HoldSixteenListsWithTheirStopCounts) {
    struct Count {
        List list;
        std::size_t total;
        std::size_t written;
    };
    // Total and written counts differ for two lists only: scene5Stops has 10 stops with 6 written,
    // and scene5GlowStops has 11 with 7. The difference of four equals the length of
    // scene5SkyStops, and the next test expects stop 3 of scene5Stops to match stop 3 of the sky
    // list.
    const Count counts[] = {
        {List::scene1Stops, 4, 4},         {List::scene2Stops, 7, 7},       {List::scene3Stops, 5, 5},
        {List::scene4Stops, 6, 6},         {List::scene5SkyStops, 4, 4},    {List::scene5Stops, 10, 6},
        {List::scene5GlowStops, 11, 7},    {List::frozenScene1Stops, 3, 3}, {List::frozenScene1GlowStops, 5, 5},
        {List::frozenScene2Stops, 13, 13}, {List::frozenScene3Stops, 8, 8}, {List::frozenOverlayStops, 3, 3},
        {List::repairFinalStops, 6, 6},    {List::frozenFinalStops, 3, 3},  {List::frozenFinalVeilStops, 5, 5},
        {List::lostFinalStops, 9, 9},
    };
    ASSERT_EQ(allStopLists().size(), 16u);
    std::size_t written = 0;
    for (const auto& c : counts) {
        SCOPED_TRACE(std::string(stopListName(c.list)));
        EXPECT_EQ(stops(c.list).size(), c.total);
        EXPECT_EQ(writtenStopCount(c.list), c.written);
        written += writtenStopCount(c.list);
    }
    // The sum ties the table to the whole set. A row naming one list twice would pass the loop,
    // but it can shift this total.
    EXPECT_EQ(written, 94u);
}

TEST(StreakCountdownStopLists, MatchTheDesignAtThreeStopsEach) {
    struct Spot {
        List list;
        std::size_t index;
        const char* expected;
    };
    // Three spots are taken from each list, the first, one or two inner ones and often the last,
    // so a shifted or swapped stop is likely to show without repeating the whole data.
    const Spot spots[] = {
        {List::scene1Stops, 0, "#DC2C00/100 at 0.000000"},
        {List::scene1Stops, 2, "#750E03/100 at 0.750000"},
        {List::scene1Stops, 3, "#520404/100 at 1.000000"},
        {List::scene2Stops, 1, "#971802/100 at 0.197540"},
        {List::scene2Stops, 4, "#470417/100 at 0.546310"},
        {List::scene2Stops, 6, "#260451/100 at 1.000000"},
        {List::scene3Stops, 0, "#881D00/100 at 0.141030"},
        {List::scene3Stops, 2, "#4F1015/100 at 0.570510"},
        {List::scene3Stops, 4, "#160229/100 at 1.000000"},
        {List::scene4Stops, 0, "#6DA2FD/100 at 0.294990"},
        {List::scene4Stops, 3, "#462DF4/100 at 0.808570"},
        {List::scene4Stops, 5, "#3906F1/100 at 0.979760"},
        {List::scene5SkyStops, 0, "#FFFFFF/100 at 0.000000"},
        {List::scene5SkyStops, 2, "#92B9FD/100 at 0.200160"},
        {List::scene5SkyStops, 3, "#6DA2FD/100 at 0.266880"},
        {List::scene5Stops, 3, "#6DA2FD/100 at 0.266880"},
        {List::scene5Stops, 4, "#5980C4/100 at 0.386530"},
        {List::scene5Stops, 9, "#1C1919/100 at 0.745500"},
        {List::scene5GlowStops, 1, "#B6D0FE/100 at 0.133440"},
        {List::scene5GlowStops, 4, "#5579CE/100 at 0.357600"},
        {List::scene5GlowStops, 10, "#0E0041/100 at 0.629770"},
        {List::frozenScene1Stops, 0, "#FDDC49/100 at 0.169090"},
        {List::frozenScene1Stops, 1, "#FC5103/100 at 0.371950"},
        {List::frozenScene1Stops, 2, "#520001/100 at 1.000000"},
        {List::frozenScene1GlowStops, 0, "#40F4FC/73 at 0.000000"},
        {List::frozenScene1GlowStops, 2, "#40F4FC/36 at 0.500000"},
        {List::frozenScene1GlowStops, 4, "#40F4FC/0 at 1.000000"},
        {List::frozenScene2Stops, 0, "#FEC11E/100 at 0.099361"},
        {List::frozenScene2Stops, 6, "#AD0B02/100 at 0.424550"},
        {List::frozenScene2Stops, 12, "#000000/100 at 0.835810"},
        {List::frozenScene3Stops, 0, "#33E2FC/100 at 0.099361"},
        {List::frozenScene3Stops, 4, "#2A2772/100 at 0.698720"},
        {List::frozenScene3Stops, 7, "#2B0044/100 at 0.835810"},
        {List::frozenOverlayStops, 0, "#300082/29 at 0.000000"},
        {List::frozenOverlayStops, 1, "#5E0094/29 at 0.164190"},
        {List::frozenOverlayStops, 2, "#00216F/29 at 1.000000"},
        {List::repairFinalStops, 0, "#0992D2/100 at 0.221550"},
        {List::repairFinalStops, 3, "#022B4D/100 at 0.785990"},
        {List::repairFinalStops, 5, "#000921/100 at 0.974130"},
        {List::frozenFinalStops, 0, "#081942/100 at 0.000000"},
        {List::frozenFinalStops, 1, "#241D58/100 at 0.446510"},
        {List::frozenFinalStops, 2, "#072286/100 at 0.930230"},
        {List::frozenFinalVeilStops, 0, "#08173E/0 at 0.000000"},
        {List::frozenFinalVeilStops, 2, "#80889E/24 at 0.500000"},
        {List::frozenFinalVeilStops, 4, "#F7F9FD/48 at 1.000000"},
        {List::lostFinalStops, 0, "#FFCF54/100 at 0.000000"},
        {List::lostFinalStops, 4, "#F34B0C/100 at 0.576340"},
        {List::lostFinalStops, 8, "#CD0000/100 at 1.000000"},
    };
    // Collects the lists that were touched, so that a list left out of the table fails the final
    // count instead of going unchecked.
    std::set<List> checked;
    for (const auto& s : spots) {
        SCOPED_TRACE(std::string(stopListName(s.list)) + " stop " + std::to_string(s.index));
        EXPECT_EQ(stopText(s.list, s.index), s.expected);
        checked.insert(s.list);
    }
    EXPECT_EQ(checked.size(), 16u);
}

// The tint has to agree with the end of the main gradient. Where a style has a second list the
// main one counts: scene5 uses #1C1919 from scene5Stops, not #0E0041 from its glow list.
TEST(StreakCountdownSceneStyle, HasElevenStylesWhoseTintIsTheLastStopOfTheirPrimaryList) {
    const char* tints[] = {"#520404/100", "#260451/100", "#160229/100", "#3906F1/100", "#1C1919/100", "#520001/100",
                           "#000000/100", "#2B0044/100", "#000921/100", "#072286/100", "#CD0000/100"};
    const char* names[] = {"scene1",       "scene2",       "scene3", "scene4", "scene5", "frozenScene1",
                           "frozenScene2", "frozenScene3", "repair", "frozen", "lost"};
    ASSERT_EQ(allStyles().size(), 11u);
    std::set<std::string_view> distinct;
    for (std::size_t i = 0; i < allStyles().size(); ++i) {
        const auto& style = allStyles()[i];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(style.name(), names[i]);
        EXPECT_EQ(hexOf(style.backgroundTint()), tints[i]);
        // The fixed table catches a changed colour, while this line catches a tint that no longer
        // follows its gradient, even if both tables were updated.
        EXPECT_EQ(hexOf(style.backgroundTint()), hexOf(stops(style.primaryStopList()).back().color));
        distinct.insert(style.name());
    }
    EXPECT_EQ(distinct.size(), 11u);
}

TEST(StreakCountdownSceneStyle, PlacesThePicturesAsDesigned) {
    // Centre distances run from the trailing and top edges, as TrailingArtwork takes them, not
    // from the leading corner. A picture may therefore overhang: the scene 1 picture is 179.1 wide
    // with its centre 87 from the trailing edge, so it passes that edge by 2.55 points.
    struct Row {
        const char* image;
        double width, height, fromTrailing, fromTop, rotation;
    };
    // Outer rows follow the order of allStyles(), and inner rows follow the order in which a style
    // returns its pieces.
    const std::vector<std::vector<Row>> expected = {
        {{"streak-countdown-scene-1", 179.1, 179.1, 87, 91.6, 0}},
        {{"streak-countdown-scene-2", 116, 120.4, 58, 95.8, 0},
         {"streak-countdown-scene-2-flame", 58.1, 65.2, 136.8, 127.4, 0}},
        {{"streak-countdown-scene-3", 189.6, 189.6, 105, 105.1, 0}},
        {{"streak-countdown-scene-4", 138.8, 110.6, 81.6, 104.7, 0}},
        {{"streak-countdown-scene-5", 201, 105.4, 100.5, 107.3, 0}},
        {{"streak-countdown-frozen-1", 154.9, 154.9, 82.2, 90.7, -3.66}},
        {{"streak-countdown-frozen-2", 301.3, 133.9, 150.7, 93, 0}},
        {{"streak-countdown-frozen-3", 319.6, 151.3, 159.8, 84.3, 0}},
        {{"streak-countdown-final-repair", 181.7, 129.7, 90.8, 95.2, 0}},
        {{"streak-countdown-final", 174.2, 136.5, 87.1, 91.7, 0}},
        {{"streak-countdown-final-lost", 178.7, 81.3, 92.2, 119.4, 0}},
    };
    std::size_t pictures = 0;
    for (std::size_t i = 0; i < allStyles().size(); ++i) {
        const auto pieces = allStyles()[i].artworkPieces();
        SCOPED_TRACE(std::string(allStyles()[i].name()));
        // Stops before the inner loop could index past the expected rows.
        ASSERT_EQ(pieces.size(), expected[i].size());
        for (std::size_t j = 0; j < pieces.size(); ++j) {
            const Row& row = expected[i][j];
            EXPECT_EQ(pieces[j].image, row.image);
            // Exact comparison works because the values should be the same literals, with no
            // arithmetic applied to them.
            EXPECT_EQ(pieces[j].size.width, row.width);
            EXPECT_EQ(pieces[j].size.height, row.height);
            EXPECT_EQ(pieces[j].centerFromTrailing, row.fromTrailing);
            EXPECT_EQ(pieces[j].centerFromTop, row.fromTop);
            EXPECT_EQ(pieces[j].rotationDegrees, row.rotation);
        }
        pictures += pieces.size();
    }
    // Ten styles have one picture and scene2 has two, which makes 12.
    EXPECT_EQ(pictures, 12u);
}

TEST(StreakCountdownSceneStyle, FollowsTheFinalStateBeforeTheScene) {
    struct Case {
        const char* name;
        ContentState state;
        const char* style;
    };
    // Ended rows ignore the bucket. A lesson count that is present selects repair, even when it is
    // 0; without one, the rows starting with 0 give lost and those starting with 5 give frozen.
    // Counting rows follow the bucket, and buckets outside 0 to 7 fall back to scene1.
    const Case cases[] = {
        {"bucket_0", counting(0), "scene1"},
        {"bucket_4", counting(4), "scene5"},
        {"bucket_6", counting(6), "frozenScene2"},
        {"bucket_7", counting(7), "frozenScene3"},
        {"bucket_8_is_invalid", counting(8), "scene1"},
        {"bucket_minus_1_is_invalid", counting(-1), "scene1"},
        {"final_lost_hides_bucket_6", ended(0, std::nullopt, std::nullopt, 6), "lost"},
        {"final_frozen_hides_bucket_3", ended(5, std::nullopt, std::nullopt, 3), "frozen"},
        {"final_repair_with_no_lessons", ended(5, 0), "repair"},
        {"final_repair_with_nine_lessons", ended(5, 9, 6, 7), "repair"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StreakCountdownSceneStyle::of(c.state).name(), c.style);
    }
    // Leftover repair data must not matter until the state is marked final, so bucket 5 still
    // gives frozenScene1 here.
    auto notFinal = counting(5);
    notFinal.isFinal = false;
    notFinal.repairLessons = 3;
    EXPECT_EQ(StreakCountdownSceneStyle::of(notFinal).name(), "frozenScene1");
}

TEST(StreakCountdownSceneStyle, AnInvalidArtBucketLooksLikeSceneOne) {
    const auto invalid = StreakCountdownSceneStyle::of(counting(42));
    const auto scene1 = StreakCountdownSceneStyle::scene(StreakCountdownScene::scene1);
    // Equality of the whole style is checked first; the tint and picture below then pin which look
    // that is, in case scene1 itself changes.
    EXPECT_EQ(invalid, scene1);
    EXPECT_EQ(hexOf(invalid.backgroundTint()), "#520404/100");
    EXPECT_EQ(invalid.artworkPieces().front().image, "streak-countdown-scene-1");
}

// Compares a small and a large lesson count, because the count is carried by the final state but
// must not reach the style.
TEST(StreakCountdownSceneStyle, RepairLooksTheSameWhateverTheLessons) {
    const auto one = StreakCountdownSceneStyle::finalState(StreakCountdownFinalState::repair(1));
    const auto many = StreakCountdownSceneStyle::finalState(StreakCountdownFinalState::repair(40));
    EXPECT_EQ(one.name(), many.name());
    EXPECT_EQ(one.primaryStopList(), many.primaryStopList());
    EXPECT_EQ(one.artworkPieces().size(), many.artworkPieces().size());
    EXPECT_EQ(one.backgroundTint(), many.backgroundTint());
}

TEST(StreakCountdownSceneStyle, OnlyFrozenSceneOneIsRotatedAndOnlySceneTwoHasTwoPictures) {
    for (const auto& style : allStyles()) {
        SCOPED_TRACE(std::string(style.name()));
        const auto pieces = style.artworkPieces();
        const bool rotated =
            std::any_of(pieces.begin(), pieces.end(), [](const auto& p) { return p.rotationDegrees != 0; });
        // Comparing two booleans checks both directions: it fails if another style gains a
        // rotation and also if frozenScene1 loses its own.
        EXPECT_EQ(rotated, style.name() == "frozenScene1");
        EXPECT_EQ(pieces.size() == 2, style.name() == "scene2");
    }
}

}  // namespace
}  // namespace StreakCountdownActivity

namespace StreakCountdownActivity {
namespace {

using namespace DeclarativeUI;

// Summary of the modifiers on one elliptical layer. An empty blur means that no blur was applied,
// and maskBeforeBlur is true only when both modifiers are present in that order.
struct LayerLook {
    bool masked = false;
    std::optional<double> blur;
    bool maskBeforeBlur = false;
};

// Returns how each elliptical layer of a style's background is treated, in drawing order.
std::vector<LayerLook> ellipticalLayers(const StreakCountdownSceneStyle& style) {
    // The host is kept in a local so that the view tree outlives the references walked below.
    ViewHost host(style.background(), testing::options({393, 160}));
    std::vector<LayerLook> out;
    for (const auto& layer : host.root().findAll<EllipticalRadialGradient>()) {
        LayerLook look;
        // Minus one marks a modifier that was not found; real positions start at 0.
        int maskAt = -1;
        int blurAt = -1;
        const auto& modifiers = layer.element().modifiers();
        for (std::size_t i = 0; i < modifiers.size(); ++i) {
            if (dynamic_cast<const MaskModifier*>(modifiers[i].modifier.get())) maskAt = static_cast<int>(i);
            if (const auto* blur = dynamic_cast<const BlurModifier*>(modifiers[i].modifier.get())) {
                blurAt = static_cast<int>(i);
                // An opaque blur is stored with a negative radius, so a test that expects 60 fails
                // for an opaque blur of 60 without needing another field.
                look.blur = blur->opaque ? -blur->radius : blur->radius;
            }
        }
        look.masked = maskAt >= 0;
        // The order changes the picture: blurring after the mask softens the cut edge, while
        // masking last would leave it sharp. With no blur, blurAt stays at −1 and the comparison
        // is false.
        look.maskBeforeBlur = maskAt >= 0 && blurAt > maskAt;
        out.push_back(look);
    }
    return out;
}

TEST(StreakCountdownSceneStyle, BlursAndCutsTheOverlayLayersAsDesigned) {
    Dispatch::MainQueueTestScope scope;
    using SharedModels::StreakCountdownScene;
    const auto scene5 = ellipticalLayers(StreakCountdownSceneStyle::scene(StreakCountdownScene::scene5));
    // Layers are indexed below, so a wrong count has to end the test first.
    ASSERT_EQ(scene5.size(), 2u);
    EXPECT_FALSE(scene5[0].blur);
    // Comparing the optional with a number also fails when there is no blur at all.
    EXPECT_EQ(scene5[1].blur, 60);  // not opaque
    EXPECT_FALSE(scene5[1].masked);

    const auto frozen1 = ellipticalLayers(StreakCountdownSceneStyle::scene(StreakCountdownScene::frozenScene1));
    ASSERT_EQ(frozen1.size(), 2u);
    EXPECT_FALSE(frozen1[1].blur);

    // These two scenes share one treatment: an unmasked base below an overlay that is cut first
    // and then blurred by 60.
    for (auto scene : {StreakCountdownScene::frozenScene2, StreakCountdownScene::frozenScene3}) {
        const auto layers = ellipticalLayers(StreakCountdownSceneStyle::scene(scene));
        ASSERT_EQ(layers.size(), 2u);
        EXPECT_FALSE(layers[0].masked);
        EXPECT_TRUE(layers[1].maskBeforeBlur);
        EXPECT_EQ(layers[1].blur, 60);
    }

    const auto lost =
        ellipticalLayers(StreakCountdownSceneStyle::finalState(SharedModels::StreakCountdownFinalState::lost()));
    // The lost state has a single ellipse and so no overlay to blur or cut.
    EXPECT_EQ(lost.size(), 1u);
    // The frozen final state paints two linear washes and no ellipse.
    EXPECT_TRUE(
        ellipticalLayers(StreakCountdownSceneStyle::finalState(SharedModels::StreakCountdownFinalState::frozen()))
            .empty());
}

}  // namespace
}  // namespace StreakCountdownActivity
