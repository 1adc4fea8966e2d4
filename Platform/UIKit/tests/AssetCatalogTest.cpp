/*
 * Feeds the asset catalog parser JSON whose members have the wrong type and checks what survives.
 * An image case states how many variants must remain, with 0 standing for no asset at all; a
 * colour set is checked separately.
 */
#include "assets/AssetCatalog.h"

#include <gtest/gtest.h>

namespace {

using UIKit::assets::AssetCatalog;

// Members of the wrong type make a malformed entry, which is skipped like a missing member; reading
// them never throws.
TEST(AssetCatalog, MembersOfTheWrongTypeAreSkipped) {
    struct Case {
        const char* name;
        const char* json;
        std::size_t variants;  // 0: no asset
        const char* renderingIntent;
    };
    // What a wrong type costs depends on the member: a numeric scale still leaves its variant in
    // place, making 2, while a numeric appearance drops the variant and leaves 1. A boolean
    // rendering intent leaves the image with an empty intent.
    const Case cases[] = {
        {"FileNameNumber", R"({"images":[{"filename":5}]})", 0, ""},
        {"ScaleNumber", R"({"images":[{"filename":"a.png","scale":2},{"filename":"b.png","scale":"2x"}]})", 2, ""},
        {"AppearanceNumber",
         R"({"images":[{"filename":"a.png","appearances":[{"appearance":1,"value":"dark"}]},{"filename":"b.png"}]})", 1,
         ""},
        {"IntentBoolean", R"({"images":[{"filename":"a.png"}],"properties":{"template-rendering-intent":true}})", 1,
         ""},
        {"IntentText", R"({"images":[{"filename":"a.png"}],"properties":{"template-rendering-intent":"template"}})", 1,
         "template"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<UIKit::assets::ImageAsset> image;
        ASSERT_NO_THROW(image = AssetCatalog::parseImageSet(c.json, "/set.imageset"));
        ASSERT_EQ(image.has_value(), c.variants > 0);
        // A case that expects no asset ends here, as there is nothing to read from the empty
        // optional.
        if (!image) continue;
        EXPECT_EQ(image->variants.size(), c.variants);
        EXPECT_EQ(image->renderingIntent, c.renderingIntent);
    }
    std::optional<UIKit::assets::ColorAsset> color;
    ASSERT_NO_THROW(color = AssetCatalog::parseColorSet(
                        R"({"colors":[{"appearances":[{"appearance":"luminosity","value":7}],
                                       "color":{"components":{"white":"0.5"}}}]})"));
    ASSERT_TRUE(color.has_value());
    // The white component arrives as text and must come out as the number 0.5 in red.
    EXPECT_DOUBLE_EQ(color->any.red, 0.5);
}

}  // namespace
