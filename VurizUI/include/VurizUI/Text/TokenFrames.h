// Token frames and overlay bars: how a decorated text draws its fills, highlights, underlines and
// strikethroughs in one layer behind the words.
//
// Every decorated word publishes, under `TokenFrameKey`, one `TokenFrame` per decoration: the part of
// the word it covers, in the flow's coordinate space "DecoratedTextFlow", with a bleed that reaches
// into the gap where the decoration runs on past the word's edge. `TextOverlayBarLayout` turns such
// rectangles into bars: it groups them into visual rows, joins neighbours of one colour across gaps
// of at most 12 points and widens each bar by its bleeds. Pure values and functions, any thread.
//   auto bars = TextOverlayBarLayout::bars(inputs, 2);
#pragma once

#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "VurizUI/Text/DecoratedText.h"

namespace VurizUI {

// How far a bar reaches past its frame on each side.
struct EdgeBleed {
    CGFloat leading = 0;
    CGFloat trailing = 0;
    friend bool operator==(const EdgeBleed&, const EdgeBleed&) = default;
};

// The part of a word one decoration covers. Exactly one of the four looks is present.
struct TokenFrame {
    // The token id, the kind and the decoration's position: "7-highlight-2".
    std::string id;
    // The decoration's range clamped to the word (in the source's unit).
    IntRange range;
    // In the flow's coordinate space, at the word's full height.
    CGRect rect;
    std::optional<FillBox> fill;
    std::optional<DeclarativeUI::Color> highlight;
    std::optional<DecoratedText::Underline> underline;
    std::optional<DecoratedText::Strikethrough> strikethrough;
    EdgeBleed bleed;
    friend bool operator==(const TokenFrame&, const TokenFrame&) = default;
};

// The preference under which words publish their token frames (appended in view order).
struct TokenFrameKey {
    using Value = std::vector<TokenFrame>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, const std::function<Value()>& nextValue) {
        Value next = nextValue();
        value.insert(value.end(), std::make_move_iterator(next.begin()), std::make_move_iterator(next.end()));
    }
};

// The name of the flow's coordinate space.
inline constexpr const char* decoratedTextFlowSpace = "DecoratedTextFlow";

struct TextOverlayBarInput {
    std::string id;
    CGRect rect;
    DeclarativeUI::Color color;
    // None: the default bleed of the call.
    std::optional<EdgeBleed> bleed;
    friend bool operator==(const TextOverlayBarInput&, const TextOverlayBarInput&) = default;
};

struct TextOverlayBar {
    std::string id;
    CGRect rect;
    DeclarativeUI::Color color;
    friend bool operator==(const TextOverlayBar&, const TextOverlayBar&) = default;
};

namespace TextOverlayBarLayout {

// Returns the bars of `inputs`: rows, then each row merged with a largest gap of 12 points.
std::vector<TextOverlayBar> bars(const std::vector<TextOverlayBarInput>& inputs, CGFloat defaultBleed);
// Returns the inputs grouped into rows: sorted by vertical centre, an input joining the last row when
// its centre lies less than half its own height from the centre of that row's first input; each row
// sorted by minimum x (both sorts stable).
std::vector<std::vector<TextOverlayBarInput>> rows(const std::vector<TextOverlayBarInput>& inputs);
// Returns the bars of one row: neighbours of equal colour at most `maxGap` apart (overlaps count as
// negative gaps) merge; a bar is named "bar-" + its first input's id and widened by the first
// input's leading and the last input's trailing bleed.
std::vector<TextOverlayBar> mergedBars(const std::vector<TextOverlayBarInput>& row, CGFloat defaultBleed,
                                       CGFloat maxGap);

}  // namespace TextOverlayBarLayout
}  // namespace VurizUI
