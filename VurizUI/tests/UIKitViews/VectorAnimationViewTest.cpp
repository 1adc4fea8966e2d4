/*
 * Checks that vector animation JSON is vetted before rlottie gets it, and that a view loads, lays
 * out and plays what was accepted. The helpers supply the sample's text, a reference picture drawn
 * by rlottie directly, and generated JSON whose precompositions nest, multiply or refer back to
 * themselves. The tests that play an animation share one order: a main queue scope first, then the
 * view, then loading and play. Time passes there only through the scope's scheduler, so frame
 * numbers and completion counts can be stated exactly.
 */
#include "VurizUI/UIKitViews/VectorAnimationView.h"

#include <gtest/gtest.h>
#include <rlottie.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "Foundation/Bundle.h"
#include "Foundation/URL.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/TemporarySystemRoot.h"
#include "VurizUI/ResourceBundle.h"
#include "VurizUI/UIKitViews/VectorAnimation.h"
#include "support/CapturedLog.hpp"

namespace VurizUI {
namespace {

using namespace std::chrono_literals;

std::filesystem::path vectorAnimationSamplePath() {
    return std::filesystem::path(BundleExt::vurizUI().bundlePath()) / "vector-animation-sample.json";
}

// A file that cannot be opened gives an empty string here and no error, so the failure shows up
// later, where the text is parsed.
std::string vectorAnimationSampleText() {
    std::ifstream file(vectorAnimationSamplePath());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The library's own drawing of one frame, for comparison with what the view shows.
std::vector<std::uint32_t> vectorAnimationReferenceFrame(std::size_t frame, int side) {
    // The last argument turns off rlottie's model cache, so the reference is parsed afresh and
    // shares nothing with the animation under test.
    auto animation = rlottie::Animation::loadFromData(vectorAnimationSampleText(), "reference", "", false);
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(side) * side, 0);
    // The surface only borrows the buffer, which must outlive the drawing. Its last argument is
    // the length of a row in bytes, four for each pixel: a side of 120 gives 480.
    rlottie::Surface surface(buffer.data(), side, side, static_cast<std::size_t>(side) * 4);
    animation->renderSync(frame, surface, true);
    return buffer;
}

// A main bundle in a temporary folder that holds the sample as "pulse.json".
struct VectorAnimationBundleFixture {
    // The order of these members matters: the file is written into the folder, and the bundle is
    // opened at the file's parent, "Vuriz.app". Destruction runs in reverse, so the override goes
    // before the folder does.
    TestSupport::TemporaryFolder folder{"vuriz-vector-animation"};
    std::filesystem::path file = folder.write("Vuriz.app/pulse.json", vectorAnimationSampleText());
    Foundation::ScopedMainBundleOverride mainBundle{Foundation::Bundle::atPath(file.parent_path().string())};
};

// The playback tests rest on these numbers: 59 frames at 30 per second last about 1.97 s, and a
// pass from frame 20 to frame 59 lasts 39 / 30 = 1.3 s.
TEST(VectorAnimation, SampleHasItsLoopMarkers) {
    auto animation = VectorAnimation::filepath(vectorAnimationSamplePath());
    ASSERT_TRUE(animation);
    EXPECT_DOUBLE_EQ(animation->frameRate(), 30);
    EXPECT_DOUBLE_EQ(animation->endFrame(), 59);
    EXPECT_EQ(animation->marker("LoopStart"), (VectorAnimation::Marker{"LoopStart", 20, 20}));
    EXPECT_EQ(animation->marker("LoopEnd"), (VectorAnimation::Marker{"LoopEnd", 50, 59}));
    EXPECT_EQ(VectorAnimation::filepath(vectorAnimationSamplePath()), animation) << "the shared cache answers again";
}

TEST(VectorAnimation, RefusesNamesThatCouldLeaveTheBundle) {
    struct Case {
        const char* name;
        bool accepted;
    };
    // An acceptable name need not exist: "pulse.v2" passes the check but has no file in the
    // bundle, so only "pulse" leaves the view with an animation. Dots are fine inside a name, as
    // there, but not as the pair that ends "pulse..".
    constexpr Case cases[] = {
        {"pulse", true}, {"pulse.v2", true}, {"", false},       {"../pulse", false},
        {"a/b", false},  {"..", false},      {"/etc/x", false}, {"pulse..", false},
    };
    Dispatch::MainQueueTestScope scope;
    VurizUITest::CapturedLog log(scope);
    VectorAnimationBundleFixture bundle;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VectorAnimation::isAcceptableResourceName(c.name), c.accepted);
        auto view = VectorAnimationView::make({0, 0, 60, 60});
        view->setAnimationName(c.name);
        EXPECT_EQ(view->hasAnimation(), std::string(c.name) == "pulse");
    }
    // One line for each refused name in the table. The missing "pulse.v2" must not be logged as
    // refused, or this would be 7.
    EXPECT_EQ(log.linesContaining("Refused vector animation name").size(), 6u);
}

TEST(VectorAnimation, ReadsFilesOnlyFromTheBundleOrTheCaches) {
    Dispatch::MainQueueTestScope scope;
    VurizUITest::CapturedLog log(scope);
    TestSupport::TemporarySystemRoot root;
    TestSupport::TemporaryFolder elsewhere{"vuriz-elsewhere"};
    // The same valid content is used inside and outside the caches, so a refusal can only come
    // from where the file lies.
    const auto outside = elsewhere.write("pulse.json", vectorAnimationSampleText());
    const auto cached = root.write("Library/Caches/animations/pulse.json", vectorAnimationSampleText());
    std::filesystem::create_symlink(outside, root.path() / "Library/Caches/animations/link.json");

    // One view serves all four loads, and the permitted one comes first. The refusal after it
    // therefore also shows that a refused file removes the animation already held.
    auto view = VectorAnimationView::make({0, 0, 60, 60});
    view->loadAnimation(Foundation::URL::fileURLWithPath(cached.string()));
    EXPECT_TRUE(view->hasAnimation());
    view->loadAnimation(Foundation::URL::fileURLWithPath(outside.string()));
    EXPECT_FALSE(view->hasAnimation());
    view->loadAnimation(
        Foundation::URL::fileURLWithPath((root.path() / "Library/Caches/animations/link.json").string()));
    EXPECT_FALSE(view->hasAnimation()) << "a link out of the caches is followed before the check";
    // Four steps up from "animations" pass Caches, Library and the root itself, ending beside the
    // root. The path still begins with the caches folder, so comparing it as plain text would let
    // it through.
    view->loadAnimation(
        Foundation::URL::fileURLWithPath((root.path() / "Library/Caches/animations/../../../../pulse.json").string()));
    EXPECT_FALSE(view->hasAnimation());
    // Loading by URL sets no name, whether the file was taken or refused.
    EXPECT_EQ(view->animationName(), std::nullopt);
    EXPECT_EQ(log.linesContaining("Refused vector animation file").size(), 3u);
}

TEST(VectorAnimation, RefusesImagesOutsideItsFolderAndInvalidFiles) {
    // Everything but the image's folder is ordinary here: "u" climbs two levels before "p" names
    // the file, and that alone has to get the whole animation refused.
    const std::string escaping = R"({"v":"5.5.2","fr":30,"ip":0,"op":10,"w":10,"h":10,"layers":[],)"
                                 R"("assets":[{"id":"i","w":10,"h":10,"u":"../../","p":"secret.png"}]})";
    EXPECT_FALSE(VectorAnimation::fromJSON(escaping, "escaping"));
    EXPECT_FALSE(VectorAnimation::fromJSON("{not json", "broken"));
    EXPECT_TRUE(VectorAnimation::fromJSON(vectorAnimationSampleText(), "sample"));
}

// Returns an animation whose own layer refers to precomposition "p0", where precomposition "pI"
// holds `copies` layers referring to "pI+1" up to the last, which holds one rectangle; `last`
// names the last one's own reference instead, if any.
std::string precompositionChain(int links, int copies, const std::string& lastReference = "") {
    // A layer of type 0 showing the asset `id`. Its empty "ks" is the transform that
    // withoutTransformOfOwnLayer later renames.
    const auto reference = [](const std::string& id) {
        return R"({"ty":0,"refId":")" + id + R"(","ip":0,"op":10,"st":0,"w":10,"h":10,"ks":{}})";
    };
    std::string assets;
    for (int i = 0; i < links; ++i) {
        std::string layers;
        // With 2 copies, "p0" holds two layers that both refer to "p1", so each link doubles what
        // has to be built while adding a single level of nesting.
        for (int c = 0; c < copies; ++c) layers += (c ? "," : "") + reference("p" + std::to_string(i + 1));
        // The trailing comma is valid because the last asset is always appended after the loop,
        // even with no links at all.
        assets += R"({"id":"p)" + std::to_string(i) + R"(","layers":[)" + layers + "]},";
    }
    const std::string shape = R"({"ty":4,"ip":0,"op":10,"st":0,"ks":{},"shapes":[{"ty":"rc","p":{"a":0,"k":[5,5]},)"
                              R"("s":{"a":0,"k":[4,4]},"r":{"a":0,"k":0}}]})";
    // A back reference takes the place of the rectangle: 3 links with "p1" make p1, p2, p3 and p1
    // again, a cycle that p0 leads into.
    assets += R"({"id":"p)" + std::to_string(links) + R"(","layers":[)" +
              (lastReference.empty() ? shape : reference(lastReference)) + "]}";
    // The assets come before the animation's own layers. Both helpers that edit the own layer find
    // it by its place at the end of the text, so this order must stay.
    return R"({"v":"5.5.2","fr":30,"ip":0,"op":10,"w":10,"h":10,"assets":[)" + assets + R"(],"layers":[)" +
           reference("p0") + "]}";
}

// Returns a chain of `links` precompositions each referring to the next twice, the renderer's way
// but not the JSON reader's: by number ids ("id": 1, referred to as "1"), or with each reference in
// a "layers" key of its own (the renderer appends both, the JSON reader keeps the last).
std::string hiddenDoublingChain(int links, bool numberIds) {
    // References are text in both modes. With number ids, "id":1 and "refId":"1" match only once
    // the number has been turned into text.
    const auto reference = [](int id) {
        return R"({"ty":0,"refId":")" + std::to_string(id) + R"(","ip":0,"op":10,"st":0,"w":10,"h":10,"ks":{}})";
    };
    std::string assets;
    for (int i = 0; i < links; ++i) {
        const std::string id = numberIds ? std::to_string(i) : "\"" + std::to_string(i) + "\"";
        // Both forms name the next asset twice, either as two layers in one array or as one layer
        // in each of two arrays under the same key.
        const std::string layers =
            numberIds ? R"("layers":[)" + reference(i + 1) + "," + reference(i + 1) + "]"
                      : R"("layers":[)" + reference(i + 1) + R"(],"layers":[)" + reference(i + 1) + "]";
        assets += R"({"id":)" + id + "," + layers + "},";
    }
    assets +=
        R"({"id":")" + std::to_string(links) + R"(","layers":[{"ty":4,"ip":0,"op":10,"st":0,"ks":{},"shapes":[]}]})";
    return R"({"v":"5.5.2","fr":30,"ip":0,"op":10,"w":10,"h":10,"assets":[)" + assets + R"(],"layers":[)" +
           reference(0) + "]}";
}

// Returns `json` with the text `field` added to its last layer: the animation's own.
std::string withFieldInOwnLayer(std::string json, const std::string& field) {
    // The text ends in "}]}", so three characters from the end is just inside the own layer's
    // closing brace. A key the layer already has, such as "ty", is then given twice, and the later
    // value is the one that counts.
    return json.insert(json.size() - 3, "," + field);
}

// Returns `json` without the transform of its last layer, which the renderer then drops.
std::string withoutTransformOfOwnLayer(std::string json) { return json.replace(json.rfind(R"("ks")"), 4, R"("kz")"); }

TEST(VectorAnimation, RefusesPrecompositionsTheRendererWouldRecurseOrMultiplyWithout) {
    // A chain nests links + 1 precompositions, p0 to the last: 16 links make 17 levels and are
    // refused, 15 make 16 and pass. Doubling chains stay below that depth and are judged by
    // layers: 12 links build 1 + 2 + ... + 4096, then 4096 rectangles, 12287 in all, against 6143
    // for 11. The cases with 20 links and 2 copies break both bounds, so they pass only if their
    // layers show no asset.
    const struct {
        const char* name;
        std::string json;
        bool accepted;
    } cases[] = {
        // A long chain overflowed the renderer's stack; the doubling chains build about 3 * 2^links
        // layers, the refused one just over the bound.
        {"nested_17_deep", precompositionChain(16, 1), false},
        {"nested_16_deep", precompositionChain(15, 1), true},
        {"doubling_chain_of_12", precompositionChain(12, 2), false},
        {"doubling_chain_of_11", precompositionChain(11, 2), true},
        {"refers_to_itself", precompositionChain(3, 1, "p1"), false},
        // The renderer is handed the checked tree: number ids become their text, and of "layers"
        // given twice only the later one is handed over.
        {"doubling_chain_of_12_by_number_ids", hiddenDoublingChain(12, true), false},
        {"doubling_chain_of_11_by_number_ids", hiddenDoublingChain(11, true), true},
        {"chain_of_11_in_second_layers_keys", hiddenDoublingChain(11, false), true},
        // Only precomposition layers show an asset.
        {"image_layers_refer_to_nothing",
         std::regex_replace(precompositionChain(20, 2), std::regex(R"("ty":0)"), R"("ty":2)"), true},
        {"text_layer_shows_nothing", withFieldInOwnLayer(precompositionChain(20, 2), R"("ty":5)"), true},
        // Hidden layers, layers their own parent and layers without a transform are counted all
        // the same: where the renderer's choice is not certain, what it might build counts.
        {"hidden_layer_counts", withFieldInOwnLayer(precompositionChain(20, 2), R"("hd":true)"), false},
        {"layer_its_own_parent_counts", withFieldInOwnLayer(precompositionChain(20, 2), R"("ind":3,"parent":3)"),
         false},
        {"layer_without_transform_counts", withoutTransformOfOwnLayer(precompositionChain(20, 2)), false},
        {"two_assets_of_one_id",
         std::regex_replace(precompositionChain(20, 2), std::regex(R"(\]\}\],"layers")"),
                            R"(]},{"id":"p0","layers":[]}],"layers")"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VectorAnimation::fromJSON(c.json, c.name).has_value(), c.accepted);
    }
}

// No name leaves the current animation alone, while a name without a file removes it and is still
// remembered as the view's name.
TEST(VectorAnimationView, NamesLoadFromTheMainBundleAndNoneKeepsTheAnimation) {
    VectorAnimationBundleFixture bundle;
    auto view = VectorAnimationView::make({0, 0, 60, 60});
    EXPECT_FALSE(view->hasAnimation());
    view->setAnimationName("pulse");
    EXPECT_TRUE(view->hasAnimation());
    view->setAnimationName(std::nullopt);
    EXPECT_TRUE(view->hasAnimation());
    view->setAnimationName("missing");
    EXPECT_FALSE(view->hasAnimation());
    EXPECT_EQ(view->animationName(), "missing");
}

// The player becomes a subview only at the first layout, and each later layout has to fit it to
// the view's new size.
TEST(VectorAnimationView, PlayerFillsTheViewFromTheFirstLayout) {
    auto view = VectorAnimationView::make({0, 0, 80, 50});
    EXPECT_TRUE(view->subviews().empty());
    view->layoutIfNeeded();
    ASSERT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(view->animationView()->frame(), UIKit::CGRect(0, 0, 80, 50));
    view->setFrame({0, 0, 120, 90});
    view->layoutIfNeeded();
    EXPECT_EQ(view->animationView()->frame(), UIKit::CGRect(0, 0, 120, 90));
}

TEST(VectorAnimationView, ShowsTheLibrarysFrameForTheTimePlayed) {
    Dispatch::MainQueueTestScope scope;
    auto view = VectorAnimationView::make({0, 0, 120, 120});
    view->loadAnimation(Foundation::URL::fileURLWithPath(vectorAnimationSamplePath().string()));
    // Layout comes before play so that the player has its size, which decides how many pixels a
    // frame is drawn with.
    view->layoutIfNeeded();
    view->play(false);
    // The link's last frame before 0.52 s fell at 31/60 s: frame 15.5 at 30 frames per second.
    scope.scheduler().advance(520ms);
    EXPECT_NEAR(view->animationView()->currentFrame(), 15.5, 1e-6);
    const auto& image = view->animationView()->frameImageView()->image();
    ASSERT_TRUE(image && image->pixels());
    // Drawn at the display scale of the view's traits.
    const int side = image->pixels()->width;
    EXPECT_EQ(side, static_cast<int>(120 * image->scale()));
    EXPECT_EQ(image->pixels()->height, side);
    // Position 15.5 shows whole frame 15, the fraction being dropped. The comparison with frame 14
    // proves that neighbouring frames differ, without which the match would say little.
    EXPECT_TRUE(image->pixels()->argb == vectorAnimationReferenceFrame(15, side));
    EXPECT_FALSE(image->pixels()->argb == vectorAnimationReferenceFrame(14, side));
}

TEST(VectorAnimationView, OneShotPlayCallsItsCompletionOnceAtTheEnd) {
    Dispatch::MainQueueTestScope scope;
    auto view = VectorAnimationView::make({0, 0, 60, 60});
    view->loadAnimation(Foundation::URL::fileURLWithPath(vectorAnimationSamplePath().string()));
    int completions = 0;
    view->play(false, [&] { ++completions; });
    // At 1.9 s playback is near frame 57, short of the end at 59. The next 200 ms pass the end at
    // about 1.97 s.
    scope.scheduler().advance(1900ms);
    EXPECT_EQ(completions, 0);
    scope.scheduler().advance(200ms);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(view->animationView()->isAnimationPlaying());
    EXPECT_DOUBLE_EQ(view->animationView()->currentFrame(), 59);
    // Another 2 s would be enough for a second run, so a repeated completion would be seen.
    scope.scheduler().advance(2s);
    EXPECT_EQ(completions, 1);
}

TEST(VectorAnimationView, LoopsBetweenTheMarkersUntilStopped) {
    Dispatch::MainQueueTestScope scope;
    auto view = VectorAnimationView::make({0, 0, 60, 60});
    view->loadAnimation(Foundation::URL::fileURLWithPath(vectorAnimationSamplePath().string()));
    int completions = 0;
    view->play(true, [&] { ++completions; });
    // By 2.1 s the opening pass over the whole animation has ended and the loop has taken over.
    scope.scheduler().advance(2100ms);
    auto player = view->animationView();
    ASSERT_TRUE(player->isAnimationPlaying());
    EXPECT_EQ(player->loopMode(), VectorAnimationLoopMode::loop);
    // Forty steps of 100 ms cover about three passes of 1.3 s, so positions on both sides of a
    // jump back are sampled. None may fall before frame 20, where the loop starts.
    for (int i = 0; i < 40; ++i) {
        scope.scheduler().advance(100ms);
        EXPECT_GE(player->currentFrame(), 20);
        EXPECT_LE(player->currentFrame(), 59);
    }
    EXPECT_EQ(completions, 0);
    // The completion belongs to the loop, not to the opening pass, so it runs only now.
    player->stop();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(player->isAnimationPlaying());
}

TEST(VectorAnimationView, AnInterruptedOneShotStillHandsOverToTheLoop) {
    Dispatch::MainQueueTestScope scope;
    auto view = VectorAnimationView::make({0, 0, 60, 60});
    view->loadAnimation(Foundation::URL::fileURLWithPath(vectorAnimationSamplePath().string()));
    int completions = 0;
    view->play(true, [&] { ++completions; });
    scope.scheduler().advance(300ms);
    // This stop ends just the opening pass, near frame 9. The loop starts at once from frame 20,
    // and the completion keeps waiting for the loop's own end.
    view->animationView()->stop();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(view->animationView()->isAnimationPlaying());
    EXPECT_DOUBLE_EQ(view->animationView()->currentFrame(), 20);
}

TEST(VectorAnimationView, ADroppedViewStopsPlayingWithoutCallingBack) {
    Dispatch::MainQueueTestScope scope;
    // Declared outside the block because the callback holds a reference to it and must still find
    // it valid if it were called after the view is gone.
    int completions = 0;
    {
        auto view = VectorAnimationView::make({0, 0, 60, 60});
        view->loadAnimation(Foundation::URL::fileURLWithPath(vectorAnimationSamplePath().string()));
        view->play(true, [&] { ++completions; });
        scope.scheduler().advance(100ms);
    }
    // Long enough for the opening pass and two loops, had anything kept the player running.
    scope.scheduler().advance(5s);
    EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace VurizUI
