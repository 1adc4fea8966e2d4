/*
 * Checks the values that name an image by object or by URL, and the pair that holds one for light
 * and one for dark. Nothing is loaded here: resources are only built, compared, hashed and
 * resolved. Builders give an empty result for absent or unparsable input, and a pair picks its
 * side from a colour scheme or a trait collection.
 */
#include "VurizUI/Images/VIZImageResource.h"

#include <gtest/gtest.h>

namespace VurizUI {
namespace {

using Foundation::URL;

// Each call makes a new image object with the same pixels, which the identity checks rely on.
UIKit::UIImage makeImage() { return UIKit::UIImage(UIKit::UIImagePixels::transparent(1, 1), 1); }
// The result is dereferenced unchecked, so the text must parse.
URL resourceURL(const char* text) { return *URL::fromString(text); }
std::size_t hashOf(const VIZImageResource& r) { return std::hash<VIZImageResource>{}(r); }

TEST(VIZImageResource, EqualityComparesImageIdentityAndUrl) {
    const auto image = makeImage();
    EXPECT_EQ(VIZImageResource(image), VIZImageResource(image));
    // Equal resources must hash alike to work as keys in hashed containers. Unequal ones may
    // collide, so their hashes are not compared.
    EXPECT_EQ(hashOf(VIZImageResource(image)), hashOf(VIZImageResource(image)));
    EXPECT_NE(VIZImageResource(image), VIZImageResource(makeImage())) << "another object with equal pixels";
    EXPECT_EQ(VIZImageResource(resourceURL("https://a/x.png")), VIZImageResource(resourceURL("https://a/x.png")));
    EXPECT_EQ(hashOf(VIZImageResource(resourceURL("https://a/x.png"))),
              hashOf(VIZImageResource(resourceURL("https://a/x.png"))));
    EXPECT_NE(VIZImageResource(resourceURL("https://a/x.png")), VIZImageResource(resourceURL("https://a/y.png")));
}

TEST(VIZImageResource, OptionalConstructorsGiveNoneForAbsentArguments) {
    EXPECT_FALSE(VIZImageResource::withImage(std::nullopt));
    EXPECT_FALSE(VIZImageResource::withURL(std::nullopt));
    const auto r = VIZImageResource::withURL(resourceURL("file:///tmp/a.png"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->image());
    EXPECT_EQ(r->url(), resourceURL("file:///tmp/a.png"));
}

TEST(DynamicImageResource, AMissingSideIsFilledFromTheOther) {
    const VIZImageResource a(resourceURL("https://a/light.png")), b(resourceURL("https://a/dark.png"));
    // Only a pair with both sides missing is refused; a single side is used for both appearances,
    // so (none, b) becomes (b, b).
    EXPECT_FALSE(DynamicImageResource::make(std::nullopt, std::nullopt));
    EXPECT_EQ(DynamicImageResource::make(std::nullopt, b), DynamicImageResource(b, b));
    EXPECT_EQ(DynamicImageResource::make(a, std::nullopt), DynamicImageResource(a, a));
    EXPECT_EQ(DynamicImageResource::make(a, b), DynamicImageResource(a, b));
    EXPECT_NE(DynamicImageResource(a, a), DynamicImageResource(a, b)) << "only the dark sides differ";
}

TEST(DynamicImageResource, UrlStringsMustBothParse) {
    const auto pair = DynamicImageResource::fromURLStrings("https://a/l.png", "https://a/d.png");
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->light().url(), resourceURL("https://a/l.png"));
    EXPECT_EQ(pair->dark().url(), resourceURL("https://a/d.png"));
    // One bad string rejects the whole pair. It is not filled in from the other side, as make does
    // for a missing resource.
    EXPECT_FALSE(DynamicImageResource::fromURLStrings("not a url", "https://a/d.png"));
    EXPECT_FALSE(DynamicImageResource::fromURLStrings("https://a/l.png", ""));
}

TEST(DynamicImageResource, ResolvesDarkOnlyForTheDarkAppearance) {
    const VIZImageResource light(resourceURL("https://a/l.png")), dark(resourceURL("https://a/d.png"));
    const DynamicImageResource pair(light, dark);
    EXPECT_EQ(pair.resolved(DeclarativeUI::ColorScheme::dark), dark);
    EXPECT_EQ(pair.resolved(DeclarativeUI::ColorScheme::light), light);
    struct Case {
        const char* name;
        UIKit::UIUserInterfaceStyle style;
        const VIZImageResource* expected;
    };
    // Each row points at one of the two locals above. The raw value 7 stands for a style the code
    // does not know: it must fall back to light, so dark has to be matched explicitly.
    const Case cases[] = {
        {"unspecified", UIKit::UIUserInterfaceStyle::unspecified, &light},
        {"light", UIKit::UIUserInterfaceStyle::light, &light},
        {"dark", UIKit::UIUserInterfaceStyle::dark, &dark},
        {"unknown_raw_value", static_cast<UIKit::UIUserInterfaceStyle>(7), &light},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UIKit::UITraitCollection traits;
        traits.userInterfaceStyle = c.style;
        EXPECT_EQ(pair.resolved(traits), *c.expected);
    }
}

}  // namespace
}  // namespace VurizUI
