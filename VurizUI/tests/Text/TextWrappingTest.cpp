// The kit's texts with styled runs break lines where their language allows: Japanese, Thai and
// Chinese are written without spaces, and a word longer than a line breaks between its letters.
// Each stays within a 200-point width, on several lines, measured with the real (pango) measurer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/ProcessInfo.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Text/CorrectionPairView.h"
#include "VurizUI/Text/MarkdownText.h"
#include "VurizUI/Text/TextWithBoldTagsView.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

struct WrapCase {
    const char* name;
    std::string text;
};

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

const WrapCase kWrapCases[] = {
    {"Japanese", repeated("日本語の文章は単語の間に空白を入れずに書きます。", 5)},
    {"Thai", repeated("ภาษาไทยเขียนคำต่อกันโดยไม่เว้นวรรคระหว่างคำ", 4)},
    {"ChineseSimplified", repeated("中文句子里的词语之间没有空格。", 6)},
    {"ChineseTraditional", repeated("中文句子裡的詞語之間沒有空格。", 6)},
    {"LongWord", "Supercalifragilisticexpialidociousnessandmorelettersthanfitononeline"},
};

struct WrapComponent {
    const char* name;
    // The view showing `text` with a styled run inside it.
    std::function<View(const std::string&)> make;
};

const WrapComponent kWrapComponents[] = {
    {"MarkdownText",
     [](const std::string& text) {
         return View(MarkdownText("**" + text.substr(0, 9) + "**" + text.substr(9),
                                  VurizDesignTokens::VurizTextStyle::regular17(), TextExt::ForegroundColor::primary()));
     }},
    {"TextWithBoldTagsView",
     [](const std::string& text) {
         return View(TextWithBoldTagsView("<b>" + text.substr(0, 9) + "</b>" + text.substr(9), "", Font::body(),
                                          Font::Weight::regular, Color::black(), TextAlignment::leading));
     }},
    {"CorrectionPairView", [](const std::string& text) { return View(CorrectionPairView(text, "ok")); }},
};

class TextWrappingTest : public testing::TestWithParam<std::tuple<WrapComponent, WrapCase>> {};

TEST_P(TextWrappingTest, StaysWithin200PointsOnSeveralLines) {
    const auto& [component, sample] = GetParam();
    for (const int os : {17, 18}) {
        SCOPED_TRACE(os);
        Foundation::ScopedOperatingSystemVersion version({os, 0, 0});
        ViewHost::Options options;
        options.proposal = {200, std::nullopt};
        ViewHost host(VStack({.alignment = HorizontalAlignment::leading}, {component.make(sample.text)}), options);
        const auto texts = host.root().findAll("Text");
        ASSERT_FALSE(texts.empty());
        const CGRect first = *texts.front().frame();
        EXPECT_LE(first.maxX(), 200 + 1e-6);
        EXPECT_GT(first.height(), 3 * 17);  // several lines
        EXPECT_LE(host.root().frame()->width(), 200 + 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Text, TextWrappingTest,
                         testing::Combine(testing::ValuesIn(kWrapComponents), testing::ValuesIn(kWrapCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace VurizUI
