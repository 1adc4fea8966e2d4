#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <utility>

#include "../tools/UIKitSampleCard.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/UIHostingController.h"
#include "Dispatch/MainQueue.h"
#include "UIKit/NSParagraphStyle.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITextView.h"

namespace DeclarativeUI {
namespace {

using RGBA8 = UIKit::UIImagePixels::RGBA8;

// Returns whether every component is within `tolerance` of the expected one.
::testing::AssertionResult near(const RGBA8& actual, const RGBA8& expected, int tolerance = 3) {
    auto diff = [](int a, int b) { return a > b ? a - b : b - a; };
    if (diff(actual.red, expected.red) <= tolerance && diff(actual.green, expected.green) <= tolerance &&
        diff(actual.blue, expected.blue) <= tolerance && diff(actual.alpha, expected.alpha) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << int(actual.red) << ", " << int(actual.green) << ", "
                                         << int(actual.blue) << ", " << int(actual.alpha) << ")";
}

struct PixelCase {
    const char* name;
    int x, y;
    RGBA8 light;
    RGBA8 dark;
};

TEST(RenderUIKit, SampleCardPixels) {
    auto sample = UIKitSample::makeCard();
    const auto light = renderToPixels(*sample.root);
    const auto dark = renderToPixels(*sample.root, {.appearance = UIKit::UIUserInterfaceStyle::dark});
    ASSERT_EQ(light.width, 360);
    ASSERT_EQ(light.height, 240);
    const PixelCase cases[] = {
        // The root's background, where the hidden red view would be.
        {"background", 5, 5, {242, 242, 242, 255}, {26, 26, 26, 255}},
        // The card's rounded corner shows the background.
        {"cardCorner", 21, 21, {242, 242, 242, 255}, {26, 26, 26, 255}},
        // The card's own background follows the appearance.
        {"cardBody", 250, 210, {255, 255, 255, 255}, {0, 0, 0, 255}},
        // The filled button's capsule in the tint colour.
        {"button", 50, 188, {0, 122, 255, 255}, {0, 122, 255, 255}},
        // The hosted declarative circle.
        {"hostedCircle", 302, 188, {51, 128, 255, 255}, {51, 128, 255, 255}},
        // A black view at alpha 0.5 over the card.
        {"halfAlpha", 326, 186, {128, 128, 128, 255}, {0, 0, 0, 255}},
        // The ring's green arc (top) and grey track (upper left).
        {"ringArc", 294, 109, {51, 199, 89, 255}, {51, 199, 89, 255}},
        {"ringTrack", 276, 116, {230, 230, 235, 255}, {230, 230, 235, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(light.colorAt(c.x, c.y), c.light));
        EXPECT_TRUE(near(dark.colorAt(c.x, c.y), c.dark));
    }
    // The gradient runs from orange on the left to pink on the right.
    const RGBA8 left = light.colorAt(24, 70), right = light.colorAt(336, 80);
    EXPECT_GT(left.red, 240);
    EXPECT_LT(left.blue, 60);
    EXPECT_GT(right.blue, 110);
    EXPECT_LT(right.green, left.green);
    // The shadow darkens the background below the card.
    EXPECT_LT(light.colorAt(180, 226).red, 235);
    EXPECT_EQ(light.colorAt(180, 238).red, 242);
}

TEST(RenderUIKit, ScaleMultipliesThePixels) {
    auto sample = UIKitSample::makeCard();
    const auto px = renderToPixels(*sample.root, {.scale = 2});
    EXPECT_EQ(px.width, 720);
    EXPECT_TRUE(near(px.colorAt(100, 376), {0, 122, 255, 255}));
}

TEST(RenderUIKit, MasksAndClipsCutContent) {
    auto root = std::make_shared<UIKit::UIView>(CGRect(0, 0, 40, 40));
    auto clipped = std::make_shared<UIKit::UIView>(CGRect(0, 0, 40, 40));
    clipped->layer()->setCornerRadius(20);
    clipped->setClipsToBounds(true);
    auto fill = std::make_shared<UIKit::UIView>(CGRect(0, 0, 40, 40));
    fill->setBackgroundColor(UIKit::UIColor(1, 0, 0, 1));
    clipped->addSubview(fill);
    root->addSubview(clipped);
    auto px = renderToPixels(*root);
    EXPECT_EQ(px.colorAt(1, 1).alpha, 0);
    EXPECT_TRUE(near(px.colorAt(20, 20), {255, 0, 0, 255}));

    // A mask layer: only its opaque half lets the content through.
    clipped->setClipsToBounds(false);
    clipped->layer()->setCornerRadius(0);
    auto mask = std::make_shared<UIKit::CALayer>();
    mask->setFrame(CGRect(0, 0, 20, 40));
    mask->setBackgroundColor(UIKit::UIColor::black());
    fill->layer()->setMask(mask);
    px = renderToPixels(*root);
    EXPECT_TRUE(near(px.colorAt(10, 20), {255, 0, 0, 255}));
    EXPECT_EQ(px.colorAt(30, 20).alpha, 0);
}

TEST(RenderUIKit, TransformsTurnAroundTheCentre) {
    auto root = std::make_shared<UIKit::UIView>(CGRect(0, 0, 40, 40));
    auto bar = std::make_shared<UIKit::UIView>(CGRect(0, 16, 40, 8));
    bar->setBackgroundColor(UIKit::UIColor(0, 0, 1, 1));
    bar->setTransform(CoreGraphics::CGAffineTransform::rotation(M_PI / 2));
    root->addSubview(bar);
    const auto px = renderToPixels(*root);
    // Now upright through the centre.
    EXPECT_TRUE(near(px.colorAt(20, 4), {0, 0, 255, 255}));
    EXPECT_EQ(px.colorAt(4, 20).alpha, 0);
}

TEST(RenderUIKit, HostedContentIsDrawnInThePicturesAppearance) {
    Dispatch::MainQueueTestScope scope;
    auto root = std::make_shared<UIKit::UIView>(CGRect(0, 0, 20, 20));
    auto hosted = std::make_shared<UIHostingController>(View(Color::adaptive(Color(1, 0, 0), Color(0, 0, 1))));
    hosted->view()->setFrame(root->bounds());
    root->addSubview(hosted->view());
    // Light, dark, then light again: each picture follows its own appearance.
    const std::pair<UIKit::UIUserInterfaceStyle, RGBA8> looks[] = {
        {UIKit::UIUserInterfaceStyle::light, {255, 0, 0, 255}},
        {UIKit::UIUserInterfaceStyle::dark, {0, 0, 255, 255}},
        {UIKit::UIUserInterfaceStyle::light, {255, 0, 0, 255}}};
    for (const auto& [style, expected] : looks) {
        EXPECT_TRUE(near(renderToPixels(*root, {.appearance = style}).colorAt(10, 10), expected));
    }
}

TEST(RenderUIKit, WritesEachFormat) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("uikit-render-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    auto sample = UIKitSample::makeCard();
    const std::pair<ImageFormat, std::string> formats[] = {
        {ImageFormat::png, "card.png"}, {ImageFormat::svg, "card.svg"}, {ImageFormat::pdf, "card.pdf"}};
    for (const auto& [format, name] : formats) {
        renderToFile(*sample.root, dir / name, format);
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        const std::string head = s.str().substr(0, 5);
        EXPECT_TRUE(head.find("PNG") != std::string::npos || head.find("<?xml") != std::string::npos ||
                    head.find("%PDF") != std::string::npos)
            << name;
    }
    EXPECT_THROW(renderToFile(*sample.root, dir / "missing" / "card.png", ImageFormat::png), std::runtime_error);
    std::filesystem::remove_all(dir);
}

// Counts the pixels of rows [y0, y1) and columns [x0, x1) that `matches`.
template <class Match>
int countPixels(const UIKit::UIImagePixels& px, int y0, int y1, int x0, int x1, Match matches) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) n += matches(px.colorAt(x, y)) ? 1 : 0;
    }
    return n;
}

bool isDarkInk(const RGBA8& c) { return c.red < 128 && c.green < 128 && c.blue < 128; }
bool isRedInk(const RGBA8& c) { return c.red > 160 && c.green < 90 && c.blue < 90; }
bool isBlueInk(const RGBA8& c) { return c.blue > 160 && c.red < 90 && c.green < 160; }

struct UIKitDirectionCase {
    const char* name;
    UIKit::UITraitEnvironmentLayoutDirection traits;
    UIKit::UISemanticContentAttribute semantic;
    bool inkOnTheRight;
};

TEST(RenderUIKit, NaturalTextAndDirectionalImagesFollowTheLayoutDirection) {
    using D = UIKit::UITraitEnvironmentLayoutDirection;
    using S = UIKit::UISemanticContentAttribute;
    const UIKitDirectionCase cases[] = {
        {"left to right", D::leftToRight, S::unspecified, false},
        {"right to left", D::rightToLeft, S::unspecified, true},
        {"forced left to right inside right to left", D::rightToLeft, S::forceLeftToRight, false},
        {"forced right to left inside left to right", D::leftToRight, S::forceRightToLeft, true},
    };
    // A black square on the left half of an otherwise clear bitmap, marked as directional.
    UIKit::UIImagePixels arrow = UIKit::UIImagePixels::transparent(20, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 10; ++x) arrow.argb[y * 20 + x] = 0xFF000000;
    }
    const UIKit::UIImage image = UIKit::UIImage(arrow, 1).imageFlippedForRightToLeftLayoutDirection();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 200, 60});
        root->setBackgroundColor(UIKit::UIColor::white());
        root->setTraitOverrides(UIKit::UITraitCollection::withLayoutDirection(c.traits));
        auto label = std::make_shared<UIKit::UILabel>(UIKit::CGRect{0, 0, 200, 30});
        label->setText("Hello");
        label->setTextColor(UIKit::UIColor::black());
        label->setSemanticContentAttribute(c.semantic);
        auto imageView = std::make_shared<UIKit::UIImageView>(image);
        imageView->setFrame({90, 35, 20, 20});
        imageView->setSemanticContentAttribute(c.semantic);
        root->addSubview(label);
        root->addSubview(imageView);
        const auto px = renderToPixels(*root);
        const auto labelInk = [&](int x0, int x1) { return countPixels(px, 0, 30, x0, x1, isDarkInk); };
        EXPECT_GT(c.inkOnTheRight ? labelInk(100, 200) : labelInk(0, 100), 20);
        EXPECT_EQ(c.inkOnTheRight ? labelInk(0, 100) : labelInk(100, 200), 0);
        // The directional image's black half is on the leading side.
        EXPECT_EQ(px.colorAt(c.inkOnTheRight ? 105 : 94, 45), (RGBA8{0, 0, 0, 255}));
        EXPECT_EQ(px.colorAt(c.inkOnTheRight ? 94 : 105, 45), (RGBA8{255, 255, 255, 255}));
    }
}

// A system symbol image is drawn in the image view's tint colour, as a template image is.
TEST(RenderUIKit, ImageViewsDrawSymbolImagesInTheirTintColour) {
    const auto photo = UIKit::UIImage::systemImageNamed("photo");
    ASSERT_TRUE(photo);
    auto root = std::make_shared<UIKit::UIView>();
    root->setFrame({0, 0, 40, 40});
    auto imageView = std::make_shared<UIKit::UIImageView>(*photo);
    imageView->setFrame({0, 0, 40, 40});
    imageView->setTintColor(UIKit::UIColor(1, 0, 0, 1));
    root->addSubview(imageView);
    const auto px = renderToPixels(*root);
    // The mountain below the middle of the glyph.
    EXPECT_TRUE(near(px.colorAt(16, 28), RGBA8{255, 0, 0, 255}));
}

// A label's text reads in the direction of its first strong character whatever the layout direction,
// which decides only the side natural alignment puts it on: the red number stays before the full stop
// of an English sentence in a right-to-left layout, and comes after it (to its right) in a Hebrew one.
TEST(RenderUIKit, LabelTextReadsInItsOwnDirectionOnTheLayoutsLeadingSide) {
    namespace Key = Foundation::NSAttributedStringKey;
    using D = UIKit::UITraitEnvironmentLayoutDirection;
    struct Case {
        const char* name;
        std::string word;
        std::size_t wordLength;  // in UTF-16 units, as attribute ranges count
        D direction;
        bool readsRightToLeft;
    };
    const Case cases[] = {
        {"English in a right-to-left layout", "Height", 6, D::rightToLeft, false},
        {"English in a left-to-right layout", "Height", 6, D::leftToRight, false},
        {"Hebrew in a left-to-right layout", "\u05e9\u05dc\u05d5\u05dd", 4, D::leftToRight, true},
        {"Hebrew in a right-to-left layout", "\u05e9\u05dc\u05d5\u05dd", 4, D::rightToLeft, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 300, 40});
        root->setBackgroundColor(UIKit::UIColor::white());
        root->setTraitOverrides(UIKit::UITraitCollection::withLayoutDirection(c.direction));
        Foundation::NSMutableAttributedString text(c.word + " 28.",
                                                   {{std::string(Key::font), UIKit::UIFont::systemFont(24)}});
        text.addAttribute(std::string(Key::foregroundColor), UIKit::UIColor(1, 0, 0, 1), {c.wordLength + 1, 2});
        auto label = std::make_shared<UIKit::UILabel>(UIKit::CGRect{0, 0, 300, 40});
        label->setTextColor(UIKit::UIColor::black());
        label->setAttributedText(text);
        root->addSubview(label);
        const auto px = renderToPixels(*root, {.scale = 2});
        int redLeft = px.width, redRight = -1, inkLeft = px.width, inkRight = -1;
        for (int y = 0; y < px.height; ++y) {
            for (int x = 0; x < px.width; ++x) {
                if (isRedInk(px.colorAt(x, y))) {
                    redLeft = std::min(redLeft, x);
                    redRight = std::max(redRight, x);
                } else if (isDarkInk(px.colorAt(x, y))) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
            }
        }
        ASSERT_GE(redRight, 0);
        ASSERT_GE(inkRight, 0);
        if (c.readsRightToLeft) {
            EXPECT_LT(inkLeft, redLeft - 2);     // the full stop, left of the number
            EXPECT_GT(inkRight, redRight + 10);  // the word, right of it
        } else {
            EXPECT_LT(inkLeft, redLeft - 10);   // the word, left of the number
            EXPECT_GT(inkRight, redRight + 2);  // the full stop, right of it
        }
        const int left = std::min(inkLeft, redLeft), right = std::max(inkRight, redRight);
        if (c.direction == D::rightToLeft) {
            EXPECT_GT(left, px.width / 2);  // natural alignment: the leading edge
        } else {
            EXPECT_LT(right, px.width / 2);
        }
    }
}

TEST(RenderUIKit, AttributedRunsAreDrawnWithTheirAttributes) {
    namespace Key = Foundation::NSAttributedStringKey;
    const UIKit::UIColor red(1, 0, 0, 1), blue(0, 0, 1, 1);
    auto root = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 300, 120});
    root->setBackgroundColor(UIKit::UIColor::white());
    // A label whose first word is red and second blue, over its plain black colour.
    Foundation::NSMutableAttributedString words("Redword Blueword",
                                                {{std::string(Key::font), UIKit::UIFont::systemFont(24)}});
    words.addAttribute(std::string(Key::foregroundColor), red, {0, 7});
    words.addAttribute(std::string(Key::foregroundColor), blue, {8, 8});
    auto label = std::make_shared<UIKit::UILabel>(UIKit::CGRect{0, 0, 300, 40});
    label->setTextColor(UIKit::UIColor::black());
    label->setAttributedText(words);
    // A text view with a centred paragraph whose last word is a link, drawn in the view's tint.
    Foundation::NSMutableAttributedString linked(
        "Read terms",
        {{std::string(Key::font), UIKit::UIFont::systemFont(24)},
         {std::string(Key::paragraphStyle), UIKit::NSParagraphStyle{.alignment = UIKit::NSTextAlignment::center}}});
    linked.addAttribute(std::string(Key::link), std::string("https://example.com/terms"), {5, 5});
    auto text = std::make_shared<UIKit::UITextView>(UIKit::CGRect{0, 50, 300, 60});
    text->setTextColor(UIKit::UIColor::black());
    text->setTintColor(blue);
    text->setAttributedText(linked);
    root->addSubview(label);
    root->addSubview(text);
    const auto px = renderToPixels(*root);
    EXPECT_GT(countPixels(px, 0, 40, 0, 80, isRedInk), 20);
    EXPECT_EQ(countPixels(px, 0, 40, 0, 80, isBlueInk), 0);
    EXPECT_GT(countPixels(px, 0, 40, 100, 300, isBlueInk), 20);
    EXPECT_EQ(countPixels(px, 0, 40, 0, 300, isDarkInk), 0);  // no run is left in the plain colour
    // Centred: ink on both sides of the middle; the link's word in the tint, the rest plain.
    EXPECT_GT(countPixels(px, 50, 110, 0, 150, isDarkInk), 20);
    EXPECT_GT(countPixels(px, 50, 110, 150, 300, isBlueInk), 20);
    EXPECT_EQ(countPixels(px, 50, 110, 0, 60, [](const RGBA8& c) { return c.red < 250 || c.blue < 250; }), 0);
}

// Returns the first and last rows of [y0, y1) with a pixel that `matches` in columns [x0, x1), or
// (-1, -1) when none has.
template <class Match>
std::pair<int, int> inkRows(const UIKit::UIImagePixels& px, int y0, int y1, int x0, int x1, Match matches) {
    std::pair<int, int> rows{-1, -1};
    for (int y = y0; y < y1; ++y) {
        if (countPixels(px, y, y + 1, x0, x1, matches) == 0) continue;
        if (rows.first < 0) rows.first = y;
        rows.second = y;
    }
    return rows;
}

TEST(RenderUIKit, ParagraphLineSpacingSeparatesTheLines) {
    namespace Key = Foundation::NSAttributedStringKey;
    const auto spanOfInk = [](double lineSpacing) {
        auto root = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 200, 200});
        root->setBackgroundColor(UIKit::UIColor::white());
        auto label = std::make_shared<UIKit::UILabel>(UIKit::CGRect{0, 0, 200, 200});
        label->setNumberOfLines(0);
        label->setTextColor(UIKit::UIColor::black());
        label->setAttributedText(Foundation::NSAttributedString(
            "HHH\nHHH", {{std::string(Key::font), UIKit::UIFont::systemFont(20)},
                         {std::string(Key::paragraphStyle), UIKit::NSParagraphStyle{.lineSpacing = lineSpacing}}}));
        root->addSubview(label);
        const auto rows = inkRows(renderToPixels(*root), 0, 200, 0, 200, isDarkInk);
        return rows.second - rows.first;
    };
    const int plain = spanOfInk(0);
    ASSERT_GT(plain, 20);  // two lines of capitals
    EXPECT_NEAR(spanOfInk(24) - plain, 24, 1);
}

TEST(RenderUIKit, TextAttachmentsAreDrawnInlineOnTheBaseline) {
    namespace Key = Foundation::NSAttributedStringKey;
    UIKit::UIImagePixels square = UIKit::UIImagePixels::transparent(16, 16);
    for (auto& p : square.argb) p = 0xFFFF0000;
    struct Case {
        const char* name;
        std::optional<UIKit::CGRect> bounds;
        int width, height, raise;
    };
    const Case cases[] = {
        {"imageSizeOnTheBaseline", std::nullopt, 16, 16, 0},
        {"ownBoundsRaised", UIKit::CGRect{0, 4, 10, 10}, 10, 10, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Foundation::NSMutableAttributedString text("H", {{std::string(Key::font), UIKit::UIFont::systemFont(24)}});
        text.replaceCharacters(
            {1, 0}, Foundation::NSAttributedString(
                        "\xEF\xBF\xBC",
                        {{std::string(Key::attachment), UIKit::NSTextAttachment{UIKit::UIImage(square, 1), c.bounds}},
                         {std::string(Key::font), UIKit::UIFont::systemFont(24)}}));
        text.replaceCharacters(
            {2, 0}, Foundation::NSAttributedString("H", {{std::string(Key::font), UIKit::UIFont::systemFont(24)}}));
        auto root = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 200, 60});
        root->setBackgroundColor(UIKit::UIColor::white());
        auto label = std::make_shared<UIKit::UILabel>(UIKit::CGRect{0, 0, 200, 60});
        label->setTextColor(UIKit::UIColor::black());
        label->setAttributedText(text);
        root->addSubview(label);
        const auto px = renderToPixels(*root);
        // The image in full, in place of its character: between the letters, its bottom on their
        // baseline (raised by its bounds), and no replacement glyph drawn for it.
        const int redPixels = countPixels(px, 0, 60, 0, 200, isRedInk);
        EXPECT_GE(redPixels, (c.width - 1) * (c.height - 1));
        EXPECT_LE(redPixels, c.width * c.height);
        const auto red = inkRows(px, 0, 60, 0, 200, isRedInk);
        const auto letters = inkRows(px, 0, 60, 0, 200, isDarkInk);
        EXPECT_NEAR(red.second - red.first + 1, c.height, 1);
        EXPECT_NEAR(letters.second - red.second, c.raise, 1);
        int redLeft = 200, redRight = -1;
        for (int x = 0; x < 200; ++x) {
            if (countPixels(px, 0, 60, x, x + 1, isRedInk) == 0) continue;
            redLeft = std::min(redLeft, x);
            redRight = std::max(redRight, x);
        }
        EXPECT_GT(countPixels(px, 0, 60, 0, redLeft, isDarkInk), 20);
        EXPECT_GT(countPixels(px, 0, 60, redRight + 1, 200, isDarkInk), 20);
        EXPECT_LT(redRight - redLeft, 2 * c.width) << "one image, no glyph box beside it";
    }
}

}  // namespace
}  // namespace DeclarativeUI
