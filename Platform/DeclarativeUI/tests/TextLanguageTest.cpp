#include "DeclarativeUI/InterfaceLanguage.h"

#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/PangoTextMeasurer.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/Views.h"
#include "text/PangoFonts.h"

namespace DeclarativeUI {
namespace {

// Sets the interface language while alive; the one before comes back after.
class ScopedInterfaceLanguage {
public:
    explicit ScopedInterfaceLanguage(std::string_view language) : previous_(interfaceLanguage()) {
        setInterfaceLanguage(language);
    }
    ~ScopedInterfaceLanguage() { setInterfaceLanguage(previous_); }
    ScopedInterfaceLanguage(const ScopedInterfaceLanguage&) = delete;
    ScopedInterfaceLanguage& operator=(const ScopedInterfaceLanguage&) = delete;

private:
    std::string_view previous_;
};

// The picture of `text` drawn in black on white at 24 points, shaped in `language` (empty: the
// interface language), with the size its text was laid out at.
struct Drawn {
    UIKit::UIImagePixels pixels;
    CGSize size;
};
Drawn draw(const std::string& text, const std::string& language) {
    ViewHost host(VStack({.alignment = HorizontalAlignment::leading}, {Text(text)
                                                                           .font(Font::system(24, Font::Weight::bold))
                                                                           .foregroundColor(Color::black())
                                                                           .typesettingLanguage(language)}),
                  {.proposal = {200, std::nullopt}});
    return {renderToPixels(host, {.background = Color::white()}), host.root().findText(text)->frame()->size};
}

bool samePixels(const UIKit::UIImagePixels& a, const UIKit::UIImagePixels& b) {
    return a.width == b.width && a.height == b.height && a.argb == b.argb;
}

// A Han character has a form of its own in each of the four languages written with Han characters, or
// shares one with another of them; the font draws the form of the language its text is shaped in, at
// the same size. Without a language it draws its default, Simplified-Chinese, forms. A Korean text takes
// the Korean forms although pango's table writes Korean in Hangul alone.
TEST(TextLanguage, HanCharactersTakeTheFormsOfTheTextsLanguage) {
    const std::vector<std::string> languages = {"ja-JP", "zh-Hans", "zh-Hant-TW", "ko-KR", ""};
    struct Case {
        const char* character;
        int form[5];  // per language above: languages with the same number draw the same form
    };
    const Case cases[] = {
        {"\u76f4", {0, 1, 1, 0, 1}},  // 直: Japanese and Korean share a form, both Chinese another
        {"\u9aa8", {0, 1, 2, 0, 1}},  // 骨
        {"\u9031", {0, 1, 2, 3, 1}},  // 週: four forms
        {"\u9023", {0, 1, 2, 3, 1}},  // 連
    };
    for (const Case& c : cases) {
        std::vector<Drawn> drawn;
        for (const std::string& language : languages) drawn.push_back(draw(c.character, language));
        for (std::size_t i = 0; i < languages.size(); ++i) {
            for (std::size_t j = i + 1; j < languages.size(); ++j) {
                SCOPED_TRACE(std::string(c.character) + " in " + languages[i] + " and '" + languages[j] + "'");
                EXPECT_EQ(samePixels(drawn[i].pixels, drawn[j].pixels), c.form[i] == c.form[j]);
                EXPECT_EQ(drawn[i].size, drawn[j].size);
            }
        }
    }
}

// A text no view states the language of is shaped in the interface language; a view's own language wins.
TEST(TextLanguage, TextIsShapedInTheInterfaceLanguageUnlessItsViewStatesAnother) {
    const std::string text = "\u76f4\u9aa8\u9031\u9023";
    const Drawn japanese = draw(text, "ja-JP");
    const Drawn taiwanese = draw(text, "zh-TW");
    ASSERT_FALSE(samePixels(japanese.pixels, taiwanese.pixels));
    const ScopedInterfaceLanguage interface("ja_JP");
    EXPECT_TRUE(samePixels(draw(text, "").pixels, japanese.pixels));
    EXPECT_TRUE(samePixels(draw(text, "zh-TW").pixels, taiwanese.pixels));
}

// The picture of `layout` drawn in black on white, as the renderer draws it.
std::vector<std::uint32_t> drawnLayout(PangoLayout* layout) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 40);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(surface);
    const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    std::vector<std::uint32_t> pixels(data, data + cairo_image_surface_get_stride(surface) / 4 * 40);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return pixels;
}

// The language of the text a layout holds: its first run's.
std::string runLanguage(PangoLayout* layout) {
    const PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (line == nullptr || line->runs == nullptr) return {};
    const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
    return pango_language_to_string(run->item->analysis.language);
}

// A layout keeps its text's language however the context it was made on is used afterwards: a Japanese
// text kept while a Chinese one is laid out on the same context is still drawn in Japanese forms, and
// the Chinese one in Chinese forms.
TEST(TextLanguage, AKeptLayoutKeepsItsTextsLanguage) {
    const std::string text = "\u76f4\u9aa8\u9031\u9023";
    const auto request = [&](const char* language) {
        return TextMeasureRequest{.text = text, .font = UIKit::UIFont::systemFont(24), .language = language};
    };
    const struct {
        const char* name;
        const char* kept;
        const char* other;
    } cases[] = {
        {"japanese_then_chinese", "ja-JP", "zh-Hans"},
        {"traditional_then_japanese", "zh-Hant-TW", "ja-JP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PangoContext* context = detail::newPangoContext();
        PangoLayout* kept = detail::newPangoLayout(context, request(c.kept));
        const std::vector<std::uint32_t> alone = drawnLayout(kept);
        const std::string language = runLanguage(kept);
        PangoLayout* other = detail::newPangoLayout(context, request(c.other));
        const std::vector<std::uint32_t> otherDrawn = drawnLayout(other);
        EXPECT_EQ(runLanguage(kept), language);
        EXPECT_TRUE(drawnLayout(kept) == alone);
        EXPECT_FALSE(otherDrawn == alone);
        g_object_unref(other);
        g_object_unref(kept);
        g_object_unref(context);
    }
}

// Tells the width its context's measurer gives its text, and shows the text in the same font.
struct MeasuringText {
    std::string text;
    std::shared_ptr<CGFloat> measured;
    std::shared_ptr<CGFloat> estimated;
    View body(Context& context) const {
        const Font font = Font::system(20);
        const TextMeasureRequest request{.text = text, .font = font.uiFont()};
        const std::shared_ptr<const TextMeasurer> measurer = context.textMeasurer();
        *measured = measurer->measure(request).size.width;
        *estimated = measurer->estimateScaled(request, 1).value_or(TextMeasurement{}).size.width;
        return Text(text).font(font);
    }
};

// A body that places things by the widths of its texts measures them in the language they are drawn in:
// kana before a comma are kerned closer in Japanese than in Chinese of Taiwan.
TEST(TextLanguage, ABodyMeasuresItsTextsInTheLanguageTheyAreDrawnIn) {
    const ScopedInterfaceLanguage interface("zh-TW");
    const std::string text = "\u3067\u3059\u3002";  // です。
    const TextMeasureRequest request{.text = text, .font = Font::system(20).uiFont(), .language = "ja-JP"};
    TextMeasureRequest taiwanese = request;
    taiwanese.language = "zh-TW";
    ASSERT_NE(newPangoTextMeasurer()->measure(request).size.width,
              newPangoTextMeasurer()->measure(taiwanese).size.width);
    for (const char* language : {"ja-JP", ""}) {
        SCOPED_TRACE(::testing::Message() << "stated '" << language << "'");
        const auto measured = std::make_shared<CGFloat>(0);
        const auto estimated = std::make_shared<CGFloat>(0);
        ViewHost host(View(MeasuringText{text, measured, estimated}).typesettingLanguage(language),
                      {.proposal = {300, std::nullopt}});
        const CGFloat drawn = host.root().findText(text)->frame()->size.width;
        EXPECT_EQ(*measured, drawn);
        EXPECT_NEAR(*estimated, drawn, 0.5);
    }
}

// Returns the byte offsets at which the request's lines start, laid out by pango as the renderer lays it.
std::vector<int> lineStarts(const TextMeasureRequest& request) {
    PangoContext* context = detail::newPangoContext();
    PangoLayout* layout = detail::newPangoLayout(context, request);
    std::vector<int> starts;
    for (GSList* line = pango_layout_get_lines_readonly(layout); line != nullptr; line = line->next)
        starts.push_back(static_cast<PangoLayoutLine*>(line->data)->start_index);
    g_object_unref(layout);
    g_object_unref(context);
    return starts;
}

// The languages of the interface change no glyph of the scripts other than Han: Latin (Turkish and
// Vietnamese letters included), Thai, Devanagari and emoji texts, and Han texts too, measure and break
// into lines as they do without a language, wrapped or not, in their own language and in the others'.
TEST(TextLanguage, TextsKeepTheirSizesAndLineBreaksInEveryLanguage) {
    const char* const texts[] = {
        "Keep your streak going with today's lesson",
        "Serini korumak i\u00e7in bug\u00fcnk\u00fc dersi tamamla, \u0130yi \u015fanslar",
        "Ti\u1ebfp t\u1ee5c chu\u1ed7i ng\u00e0y h\u1ecdc c\u1ee7a b\u1ea1n h\u00f4m nay",
        "Zachowaj swoj\u0105 pass\u0119 \u017c\u00f3\u0142w",
        "\u0e23\u0e31\u0e01\u0e29\u0e32\u0e2a\u0e16\u0e34\u0e15\u0e34\u0e01\u0e32\u0e23\u0e40\u0e23\u0e35\u0e22\u0e19"
        "\u0e15\u0e48\u0e2d\u0e40\u0e19\u0e37\u0e48\u0e2d\u0e07\u0e02\u0e2d\u0e07\u0e04\u0e38\u0e13",
        "\u0905\u092a\u0928\u0940 \u0938\u094d\u091f\u094d\u0930\u0940\u0915 \u092c\u0928\u093e\u090f "
        "\u0930\u0916\u0947\u0902 27 \u0926\u093f\u0928",
        "\U0001F525\U0001F525 27 days \U0001F389 \U0001F468\u200D\U0001F469\u200D\U0001F467",
        "\u9023\u7d9a\u8a18\u9332\u3092\u5b88\u308d\u3046\uff01\u6b21\u306e\u30ec\u30c3\u30b9\u30f3",
        "\u4fdd\u4f4f\u9023\u7e8c\u7d00\u9304\u3002\u4f60\u7684\u9023\u7e8c\u7d00\u9304\u5df2\u51cd\u7d50",
    };
    const char* const languages[] = {"en-US", "tr-TR", "vi",    "pl-PL", "th-TH", "hi-IN",
                                     "ja-JP", "zh-CN", "zh-TW", "ko-KR", "es-MX"};
    const auto measurer = newPangoTextMeasurer();
    for (const char* text : texts) {
        for (const std::optional<CGFloat> width : {std::optional<CGFloat>(), std::optional<CGFloat>(90)}) {
            TextMeasureRequest request{.text = text, .font = UIKit::UIFont::systemFont(17), .maxWidth = width};
            const TextMeasurement none = measurer->measure(request);
            const std::vector<int> breaks = lineStarts(request);
            for (const char* language : languages) {
                SCOPED_TRACE(::testing::Message() << text << " in " << language << (width ? ", wrapped" : ""));
                request.language = language;
                const TextMeasurement shaped = measurer->measure(request);
                EXPECT_EQ(shaped.size, none.size);
                EXPECT_EQ(shaped.lineCount, none.lineCount);
                EXPECT_EQ(shaped.firstBaseline, none.firstBaseline);
                EXPECT_EQ(shaped.lastBaseline, none.lastBaseline);
                EXPECT_EQ(lineStarts(request), breaks);
                request.language = {};
            }
        }
    }
}

// Korean spaces a word from the next by the Korean space of the CJK font, wider than the font's default
// one: a Korean text is measured in its language, kept apart from its measurement in another language,
// and estimated at other sizes in its language too.
TEST(TextLanguage, MeasurementsAndEstimatesAreKeptPerLanguage) {
    const auto measurer = newPangoTextMeasurer();
    TextMeasureRequest request{.text = "\uc624\ub298\uc758 \ub808\uc2a8 \uc644\ub8cc",
                               .font = UIKit::UIFont::systemFont(20)};
    const TextMeasurement none = measurer->measure(request);
    const std::optional<TextMeasurement> noneEstimate = measurer->estimateScaled(request, 0.9);
    request.language = "ko-KR";
    const TextMeasurement korean = measurer->measure(request);
    const std::optional<TextMeasurement> koreanEstimate = measurer->estimateScaled(request, 0.9);
    EXPECT_GT(korean.size.width, none.size.width);
    ASSERT_TRUE(noneEstimate && koreanEstimate);
    EXPECT_GT(koreanEstimate->size.width, noneEstimate->size.width);
    TextMeasureRequest scaled = request;
    scaled.font = request.font.withSize(18);
    EXPECT_EQ(koreanEstimate->size, newPangoTextMeasurer()->measure(scaled).size);
    request.language = {};
    EXPECT_EQ(measurer->measure(request).size, none.size);
    EXPECT_EQ(measurer->estimateScaled(request, 0.9)->size, noneEstimate->size);
}

}  // namespace
}  // namespace DeclarativeUI
