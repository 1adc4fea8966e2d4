/*
 * Checks the extension's fixed values: the build flags it registers, the deep link scheme and the
 * names in its asset catalogue. The build flags are state shared by the whole process and can be
 * registered only until they are first read, so their test resets them before and after. The other
 * tests only look values up.
 */
#include "VurizWidgetExtension/ExtensionConstants.h"

#include <gtest/gtest.h>

#include <set>

#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "VurizEnvironment/BuildEnvironment.hpp"

namespace VurizWidgetExtension {
namespace {

using Foundation::PlistValue;

TEST(ExtensionConstants, BuildFlagsAreProductionRelease) {
    EXPECT_EQ(mainAppValues(), (VurizEnvironment::VurizMainAppValues{.isProduction = true}));
    // Clears what an earlier read or registration may have left in the process, or the
    // registration below could be refused.
    VurizEnvironment::detail::resetMainAppValuesForTesting();
    EXPECT_TRUE(registerMainAppValues());
    EXPECT_EQ(VurizEnvironment::currentEnvironment(), VurizEnvironment::Environment::production);
    EXPECT_EQ(VurizEnvironment::configuration(), VurizEnvironment::Configuration::release);
    EXPECT_FALSE(VurizEnvironment::isDebugBehaviourEnabled());
    EXPECT_FALSE(registerMainAppValues());  // read already: too late
    // Leaves the flags unregistered again for whichever test runs next.
    VurizEnvironment::detail::resetMainAppValuesForTesting();
}

TEST(ExtensionConstants, SchemeFromTheInfoDictionary) {
    struct Case {
        const char* name;
        std::optional<PlistValue> value;
        const char* scheme;
    };
    // Text is taken exactly as it stands, so " x " keeps its spaces. A value that is not text,
    // such as the number 3, gives the default just as an absent one does.
    const Case cases[] = {
        {"absent", std::nullopt, "vuriz"},
        {"text", PlistValue::string("abc"), "abc"},
        {"number", PlistValue::integer(3), "vuriz"},
        {"empty", PlistValue::string(""), ""},
        {"untrimmed", PlistValue::string(" x "), " x "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deepLinkScheme(c.value), c.scheme);
    }
    // The test program's bundle has no Info.plist: the default.
    EXPECT_EQ(deepLinkScheme(), "vuriz");
    EXPECT_EQ(bareSchemeLink(), "vuriz://");
}

TEST(ExtensionConstants, EveryCatalogueNameResolves) {
    // A set drops repeated names, so a name listed twice cannot make up for a missing one in the
    // count.
    const std::set<std::string_view> unique(WidgetAssets::allNames.begin(), WidgetAssets::allNames.end());
    EXPECT_EQ(unique.size(), 24u);
    const Foundation::Bundle& bundle = widgetResourceBundle();
    for (std::string_view name : WidgetAssets::allNames) {
        SCOPED_TRACE(std::string(name));
        // This one name is a colour and is looked up as such; the rest must be vector images.
        if (name == WidgetAssets::widgetRowBackground.name) {
            EXPECT_TRUE(UIKit::UIColor::named(name, bundle));
        } else {
            const auto image = UIKit::UIImage::named(name, bundle);
            ASSERT_TRUE(image);
            EXPECT_TRUE(image->isVector());
        }
    }
    EXPECT_EQ(UIKit::UIImage::named("home-logo-tab-icon", bundle)->renderingMode(),
              UIKit::UIImageRenderingMode::alwaysTemplate);
    EXPECT_EQ(WidgetAssets::streakFrozenIcon.image().data().name, "streak-frozen-icon");
    // An unknown colour name resolves to clear instead of failing, as the next line shows, so a
    // result other than clear proves that the name was found.
    EXPECT_NE(WidgetAssets::widgetRowBackground.color(), DeclarativeUI::Color::clear());
    EXPECT_EQ((ColorResource{"no-such-colour"}).color(), DeclarativeUI::Color::clear());
}

}  // namespace
}  // namespace VurizWidgetExtension
