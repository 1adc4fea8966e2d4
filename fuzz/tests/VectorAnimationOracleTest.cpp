// The differential check of the vector animation fuzz targets holds ordinary files, where a transform
// or a shape names its position "p" as a picture asset names its file: a canonical text that drops
// them draws otherwise, and is caught on a seed of the corpus; the product's is not; and a file of
// pictures, which the kit hands the renderer as its own decoder wrote them, is not held.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "VectorAnimationOracle.hpp"
#include "VurizEnvironment/VurizMainAppValues.hpp"

namespace VurizFuzz {
namespace {

std::string vectorAnimationSeed(const std::string& name) {
    std::ifstream file(std::string(VURIZ_FUZZ_CORPUS) + "/VectorAnimationShape/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Drops every "p" from the tree, as a reading that took each for a picture's file name would.
void withoutPositions(nlohmann::ordered_json& value) {
    if (value.is_object()) value.erase("p");
    if (value.is_structured()) {
        for (auto& child : value) withoutPositions(child);
    }
}

TEST(VectorAnimationOracle, CatchesACanonicalTextThatDrawsOtherwise) {
    static const bool registered = VurizEnvironment::registerMainAppValuesProvider(
        [] { return VurizEnvironment::VurizMainAppValues{.isDev = true, .isDebug = true}; });
    (void)registered;
    const std::string seed = vectorAnimationSeed("sample.json");
    ASSERT_NE(seed.find("\"p\":"), std::string::npos);
    const auto mutant = [](std::string_view json) -> std::optional<std::string> {
        auto text = productVectorAnimationText(json);
        if (!text) return std::nullopt;
        auto tree = nlohmann::ordered_json::parse(*text);
        withoutPositions(tree);
        return tree.dump();
    };
    const auto difference = vectorAnimationDrawnOtherwise(seed, mutant);
    ASSERT_TRUE(difference);
    EXPECT_EQ(*difference, "frame 0");
    EXPECT_FALSE(vectorAnimationDrawnOtherwise(seed)) << *vectorAnimationDrawnOtherwise(seed);
}

TEST(VectorAnimationOracle, HoldsOrdinaryFilesButNotPictures) {
    const std::string sample = vectorAnimationSeed("sample.json");
    const auto canonical = productVectorAnimationText(sample);
    ASSERT_TRUE(canonical);
    EXPECT_TRUE(vectorAnimationReadsAsTheKitsTree(sample, *canonical));
    const std::string picture = vectorAnimationSeed("picture-10-by-10.json");
    const auto pictureText = productVectorAnimationText(picture);
    ASSERT_TRUE(pictureText);
    EXPECT_FALSE(vectorAnimationReadsAsTheKitsTree(picture, *pictureText));
    const std::string twice = R"({"v":"5.7.4","fr":30,"ip":0,"op":10,"w":10,"h":10,"layers":[],"layers":[]})";
    EXPECT_FALSE(vectorAnimationReadsAsTheKitsTree(twice, *productVectorAnimationText(twice)));
}

}  // namespace
}  // namespace VurizFuzz
