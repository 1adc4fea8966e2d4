/*
 * Checks the palette by letting each entry's own name say what it must resolve to. Two small
 * parsers turn a name such as paletteLight000000A65Dark000000 into expected components, and a loop
 * over the table compares these with the colour the entry gives under light and dark traits. Alias
 * names are left out of that loop. Other tests compare object identity as well as value, since
 * aliases and entries built on one base must share a single object. The rest cover nested adaptive
 * colours, the hex text and several threads reading one entry at once.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/UIColorExt.h"
#include "palette/PaletteTables.h"
#include "support/HostFixture.hpp"

using namespace VurizUI;
using UIKit::UIColor;
using RGBA = UIColor::RGBA;
using VurizDesignTokens::VurizColor;

namespace {
using VurizUI::Testing::kDarkTraits;
using VurizUI::Testing::kLightTraits;

// Reads one spelled colour at `pos`: six hex digits and an optional "A<percent>".
std::optional<RGBA> readSpelled(const std::string& name, std::size_t& pos) {
    // Both failure exits come before pos moves, so on nullopt the caller's position is unchanged.
    // On success pos stands just past the colour, ready for "Dark" or a suffix.
    if (pos + 6 > name.size()) return std::nullopt;
    const std::string hex = name.substr(pos, 6);
    if (hex.find_first_not_of("0123456789ABCDEF") != std::string::npos) return std::nullopt;
    pos += 6;
    double alpha = 1;
    // An 'A' after the hex digits can open an alpha, an "Alias" or an "Alt" suffix. Only the first
    // is consumed here; the other two are left for the caller.
    if (pos < name.size() && name[pos] == 'A' && name.compare(pos, 5, "Alias") != 0 &&
        name.compare(pos, 3, "Alt") != 0) {
        std::size_t end = pos + 1;
        while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
        // The digits are a percentage: D5DADFA35 gives 35 / 100.0 = 0.35. At least one digit must
        // follow the 'A', because std::stoi throws on an empty string.
        alpha = std::stoi(name.substr(pos + 1, end - pos - 1)) / 100.0;
        pos = end;
    }
    const int v = std::stoi(hex, nullptr, 16);
    // Shifts bind tighter than &, so 0xD5DADF splits into 0xD5, 0xDA and 0xDF before the scaling
    // to 0..1.
    return RGBA{(v >> 16 & 0xFF) / 255.0, (v >> 8 & 0xFF) / 255.0, (v & 0xFF) / 255.0, alpha};
}

// Returns whether the rest of the name is empty or an "Alt<n>" suffix.
bool onlyAlt(const std::string& name, std::size_t pos) {
    // A bare "Alt" with no number passes too, since find_first_not_of finds nothing from the end
    // of the string.
    return pos == name.size() ||
           (name.compare(pos, 3, "Alt") == 0 && name.find_first_not_of("0123456789", pos + 3) == std::string::npos);
}

}  // namespace

TEST(Palette, Counts) {
    EXPECT_EQ(std::size(palette::kEntries), 72u);
    EXPECT_EQ(std::size(palette::kBases), 59u);
    int colorEntries = 0;
    for (const auto& e : palette::kEntries) colorEntries += e.kind == palette::EntryKind::color;
    EXPECT_EQ(colorEntries, 1);
}

TEST(Palette, EveryMadeEntryResolvesToWhatItsNameSpells) {
    int checked = 0;
    for (std::size_t i = 0; i < palette::kEntryCount; ++i) {
        const std::string name(palette::kEntries[i].name);
        SCOPED_TRACE(name);
        const UIColor& color = palette::entry(i);
        // Alias names carry an extra suffix that onlyAlt would reject, so they are skipped before
        // counting.
        if (name.find("Alias") != std::string::npos) continue;
        if (name.starts_with("paletteLight")) {
            // 12 is the length of "paletteLight", so parsing starts at the first hex digit.
            std::size_t pos = 12;
            const auto light = readSpelled(name, pos);
            ASSERT_TRUE(light && name.compare(pos, 4, "Dark") == 0);
            pos += 4;
            const auto dark = readSpelled(name, pos);
            ASSERT_TRUE(dark && onlyAlt(name, pos));
            EXPECT_TRUE(color.isDynamic());
            EXPECT_EQ(color.rgba(kLightTraits), *light);
            EXPECT_EQ(color.rgba(kDarkTraits), *dark);
        } else {
            // 7 is the length of "palette"; these names spell one colour and must not be dynamic.
            std::size_t pos = 7;
            const auto fixed = readSpelled(name, pos);
            ASSERT_TRUE(fixed && onlyAlt(name, pos));
            EXPECT_FALSE(color.isDynamic());
            EXPECT_EQ(color.rgba(), *fixed);
        }
        ++checked;
    }
    // 19 of the 72 names hold "Alias", leaving 53 to check. The count catches entries silently
    // skipped by the loop.
    EXPECT_EQ(checked, 72 - 19);
}

TEST(Palette, AliasesAreTheVeryObjects) {
    const UIColor& token = VurizColor::light1C49FFDark1C49FF().uiColor();
    EXPECT_TRUE(UIColorExt::paletteLight1C49FFDark1C49FFAlias4().isIdentical(token));
    EXPECT_TRUE(UIColorExt::paletteLight1C49FFDark1C49FFAlias1().isIdentical(token));
    EXPECT_TRUE(
        UIColorExt::paletteLight8DA4FFDark19328BAlias1().isIdentical(UIColorExt::paletteLight8DA4FFDark19328B()));
    EXPECT_TRUE(
        UIColorExt::paletteLightFBE4E9Dark4A1E31Alias1().isIdentical(UIColorExt::paletteLightFBE4E9Dark4A1E31()));
    EXPECT_TRUE(UIColorExt::paletteLightD1D8E4Dark363C4AAlt5Alias1().isIdentical(
        VurizColor::lightD1D8E4Dark363C4AAlt5().uiColor()));
}

// == compares values while isIdentical compares objects, so two colours can be equal and still
// fail the identity check.
TEST(Palette, EqualValuesAreDistinctObjectsUnlessShared) {
    EXPECT_FALSE(UIColorExt::palette29C195Alt2().isIdentical(UIColorExt::palette29C195()));
    EXPECT_EQ(UIColorExt::palette29C195Alt2(), UIColorExt::palette29C195());
    // Entries made from a base colour share it with the adaptive entries built on it.
    EXPECT_TRUE(UIColorExt::palette29C195Alt2().isIdentical(
        UIColorExt::resolvedLight(UIColorExt::paletteLight29C195Dark46CEA7())));
    EXPECT_TRUE(
        UIColorExt::paletteE3496C().isIdentical(UIColorExt::resolvedLight(UIColorExt::paletteLightE3496CDarkE65B7B())));
    EXPECT_TRUE(UIColorExt::resolvedLight(UIColorExt::paletteLightE9E9E9DarkE9E9E9())
                    .isIdentical(UIColorExt::resolvedDark(UIColorExt::paletteLightE9E9E9DarkE9E9E9())));
    // The two opaque blacks and the two whites are distinct objects.
    EXPECT_FALSE(UIColorExt::resolvedLight(UIColorExt::paletteLight000000DarkFFFFFF())
                     .isIdentical(UIColorExt::resolvedDark(UIColorExt::paletteLight000000A65Dark000000())));
    EXPECT_FALSE(UIColorExt::resolvedDark(UIColorExt::paletteLight000000DarkFFFFFF())
                     .isIdentical(UIColorExt::resolvedLight(UIColorExt::paletteLightFFFFFFDark2E303B())));
    EXPECT_TRUE(UIColorExt::resolvedLight(UIColorExt::paletteLightFFFFFFDark2E303B())
                    .isIdentical(UIColorExt::resolvedLight(UIColorExt::paletteLightFFFFFFDark1F1F1F())));
    EXPECT_TRUE(UIColorExt::paletteLightFFFFFFDark2E303B().isIdentical(UIColorExt::paletteLightFFFFFFDark2E303B()));
}

TEST(Palette, AlphaVariantsOfOneBase) {
    const UIColor& c = UIColorExt::paletteLightD5DADFA35DarkD5DADFA10();
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(c.rgba(kLightTraits), (RGBA{0xD5 / 255.0, 0xDA / 255.0, 0xDF / 255.0, 0.35}));
    EXPECT_EQ(c.rgba(kDarkTraits), (RGBA{0xD5 / 255.0, 0xDA / 255.0, 0xDF / 255.0, 0.1}));
    EXPECT_EQ(UIColorExt::palette909090A20().rgba(), (RGBA{0x90 / 255.0, 0x90 / 255.0, 0x90 / 255.0, 0.2}));
    EXPECT_EQ(UIColorExt::hexDescription(UIColorExt::paletteFFCA5CA50()), "#FFCA5C, 0.50");
}

TEST(Palette, NestedAdaptiveColoursResolveThroughBothLevels) {
    // The paging indicator wraps adaptive palette colours inside another adaptive colour.
    const UIColor dots = UIColorExt::lightDark(UIColorExt::paletteLightD5DADFDark5E646F(),
                                               UIColorExt::paletteLightD1D8E4Dark363C4AAlias1());
    EXPECT_TRUE(UIColorExt::resolvedDark(dots).isIdentical(
        UIColorExt::resolvedDark(VurizColor::lightD1D8E4Dark363C4A().uiColor())));
    // Token components are rounded to three decimals, so 363C4A describes as 363B49.
    EXPECT_EQ(UIColorExt::hexDescription(UIColorExt::resolvedDark(dots)), "#363B49, 1.00");
    EXPECT_EQ(UIColorExt::hexDescription(UIColorExt::resolvedLight(dots)), "#D5DADF, 1.00");
    EXPECT_EQ(UIColorExt::hexDescription(UIColorExt::resolvedDark(UIColorExt::paletteLightD5DADFDark5E646F())),
              "#5E646F, 1.00");
}

TEST(Palette, ConcurrentFirstReadsGetOneObject) {
    // The last entry is read by no other test before this one.
    std::vector<const void*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        // t is captured by value because the loop changes it; each thread writes its own element
        // of seen, so no lock is needed.
        threads.emplace_back([&, t] { seen[t] = UIColorExt::paletteFF9900().objectIdentifier(); });
    }
    // Joining first makes every write to seen visible before the comparison.
    for (auto& thread : threads) thread.join();
    for (const void* p : seen) EXPECT_EQ(p, seen[0]);
}
