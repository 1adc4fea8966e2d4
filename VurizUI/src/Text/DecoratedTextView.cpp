// The decorated text's view: shrinking by scale candidates, the word flow, word and segment views and
// the decoration layer behind the flow.
#include <unicode/brkiter.h>
#include <unicode/ubidi.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Preference.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/AttributedString.h"
#include "Foundation/Unicode.h"
#include "VurizUI/Layouts/HFlow.h"
#include "VurizUI/Text/GlossLabel.h"
#include "VurizUI/Text/StyledLine.h"
#include "VurizUI/Text/TokenFrames.h"
#include "VurizUI/Text/UIFontExt.h"
#include "VurizUI/Text/WordInteraction.h"

namespace VurizUI {

using DeclarativeUI::View;

namespace {

using DecoratedTextTokenizer::Token;

// Returns the decorations of every token, by token id, each holding the spans in span order. When
// the tokens' ranges ascend without overlapping (the tokenizer's words), a sweep visits only the
// tokens each span overlaps, so the cost grows with the words and spans rather than their product.
std::vector<DecorationCoverage> tokenCoverages(const std::vector<DecoratedText::DecoratedSpan>& spans,
                                               const std::vector<const Token*>& tokens) {
    std::size_t count = 0;
    for (const Token* t : tokens) count = std::max(count, static_cast<std::size_t>(std::max(t->id, 0)) + 1);
    std::vector<DecorationCoverage> coverages(count);
    const bool ascending = std::adjacent_find(tokens.begin(), tokens.end(), [](const Token* l, const Token* r) {
                               return l->range.upperBound > r->range.lowerBound || l->range.isEmpty();
                           }) == tokens.end();
    if (!ascending) {
        for (const Token* t : tokens) {
            if (t->id >= 0) coverages[static_cast<std::size_t>(t->id)] = DecorationCoverage(spans, t->range);
        }
        return coverages;
    }
    for (const auto& span : spans) {
        if (span.range.isEmpty()) continue;
        // The first token ending after the span starts.
        auto it = std::partition_point(tokens.begin(), tokens.end(),
                                       [&](const Token* t) { return t->range.upperBound <= span.range.lowerBound; });
        for (; it != tokens.end() && (*it)->range.lowerBound < span.range.upperBound; ++it) {
            if ((*it)->id >= 0) coverages[static_cast<std::size_t>((*it)->id)].add(span, (*it)->range);
        }
    }
    return coverages;
}

// Returns the offsets (in `unit`) inside `word` where a line may break by the language's rules:
// between ideographs and kana, at Thai word boundaries, after a hyphen. Languages written without
// spaces (Japanese, Chinese, Thai) give the tokenizer whole sentences as one word; the flow breaks
// such a word at these offsets instead of letting it wrap inside itself, where its decorations,
// measured along one line, would miss the letters they cover. None for whole-word units.
std::vector<int> lineBreaksInside(const std::string& word, DecoratedText::OffsetUnit unit) {
    std::vector<int> breaks;
    if (unit == DecoratedText::OffsetUnit::wholeWord || word.empty()) return breaks;
    // One iterator per thread: making one costs far more than using it.
    thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!iterator) return breaks;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(word);
    iterator->setText(text);
    std::vector<int> utf16Breaks;
    for (std::int32_t b = iterator->next(); b != icu::BreakIterator::DONE && b < text.length(); b = iterator->next()) {
        if (b > 0) utf16Breaks.push_back(b);
    }
    if (unit == DecoratedText::OffsetUnit::utf16 || utf16Breaks.empty()) return utf16Breaks;
    // Characters: the breaks that fall between two characters, counted in characters.
    std::size_t next = 0, position = 0;
    int index = 0;
    for (const std::string_view character : Foundation::Unicode::graphemes(word)) {
        position += Foundation::Unicode::utf16Length(character);
        ++index;
        while (next < utf16Breaks.size() && static_cast<std::size_t>(utf16Breaks[next]) < position) ++next;
        if (next < utf16Breaks.size() && static_cast<std::size_t>(utf16Breaks[next]) == position)
            breaks.push_back(index);
    }
    return breaks;
}

// The view of one word, or of one piece of a word the flow may break (`tokenRef`), with its decorations
// (`coverageRef`) resolved; taps report `whole`, the word the piece belongs to. `cuts` are the token's
// run boundaries (`DecoratedText::runBoundaries`). `shared` is the text the word's frame reader keeps;
// null: a copy is made when the word draws bars. The frame reader keeps the token and its coverage by
// these handles (which may point into a list shared by every word) rather than copies of its own.
View wordView(const DecoratedText& text, std::shared_ptr<const DecoratedText> shared,
              std::shared_ptr<const Token> tokenRef, std::shared_ptr<const DecorationCoverage> coverageRef,
              const std::vector<int>& cuts, const std::shared_ptr<const DeclarativeUI::TextMeasurer>& measurer,
              const Token& whole) {
    using namespace DeclarativeUI;
    const Token& token = *tokenRef;
    const DecorationCoverage& coverage = *coverageRef;
    const Color base = text.textColor.color();
    const DecoratedText::OffsetUnit unit = text.offsetUnit();
    const auto& style = text.textStyle;

    // Runs: stretches of one weight and one colour, the later override winning, shown as one text.
    // The font and colour of the run starting at `a`:
    auto runLook = [&](int a) {
        Font::Weight weight = style.weight();
        for (const auto& w : coverage.weightOverrides) {
            if (w.range.lowerBound <= a && a < w.range.upperBound) weight = w.weight;
        }
        Color colour = base;
        for (const auto& c : coverage.colorOverrides) {
            if (c.range.lowerBound <= a && a < c.range.upperBound) colour = c.color;
        }
        return std::pair{Font::system(style.size(), weight, style.design()), colour};
    };
    View word = [&]() -> View {
        // Most words are one run: their text is the word's view, with no attributed string.
        if (cuts.size() == 2) {
            auto [font, colour] = runLook(cuts[0]);
            return Text(token.text).font(std::move(font)).foregroundColor(colour);
        }
        Foundation::AttributedString runs;
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            auto [font, colour] = runLook(cuts[i]);
            runs.append(Foundation::AttributedString(
                DecoratedText::substring(token.text, cuts[i], cuts[i + 1], unit),
                {{std::string(Foundation::NSAttributedStringKey::font), std::move(font)},
                 {std::string(Foundation::NSAttributedStringKey::foregroundColor), colour}}));
        }
        // Runs in the text style's own font are measured as plain text.
        return Text(runs).font(Font::system(style.size(), style.weight(), style.design())).foregroundColor(base);
    }();

    std::vector<DecoratedText::Insertion> overlapping;
    for (const auto& insertion : text.insertions) {
        if (insertion.range.overlaps(token.range)) overlapping.push_back(insertion);
    }
    if (!overlapping.empty()) {
        word = word.mask(text.revealMask(token, overlapping, coverage.weightOverrides, *measurer).view(),
                         Alignment::leading());
    }

    if (coverage.hasBars()) {
        if (!shared) shared = std::make_shared<const DecoratedText>(text);
        word = word.background(GeometryReader([shared, tokenRef = std::move(tokenRef),
                                               coverageRef = std::move(coverageRef),
                                               measurer](const GeometryProxy& proxy) {
            return View(Color::clear())
                .preference<TokenFrameKey>(shared->tokenFrames(
                    *tokenRef, *coverageRef, proxy.frame(CoordinateSpace::named(decoratedTextFlowSpace)), *measurer));
        }));
    }

    return word.modifier(WordInteractionModifier{{whole.text, whole.range, std::nullopt},
                                                 text.wordInteraction,
                                                 text.visualTapRegions(token, coverage.weightOverrides, *measurer)});
}

// The words of a text in their gloss segments, the pieces the flow may break a word without a gloss
// into, and the decorations and run boundaries of each word and piece. None of it depends on the
// scale, so the flows of every scale candidate share one.
struct FlowWords {
    std::vector<GlossSegment> segments;
    // By token id, for the words broken into several pieces: the pieces, in order. Pieces take ids
    // after the tokens' own, so the frames they publish stay apart.
    std::vector<std::vector<Token>> pieces;
    std::vector<DecorationCoverage> coverages;  // by token or piece id
    std::vector<std::vector<int>> runCuts;      // by token or piece id
    bool rightToLeft = false;

    // Words are broken into pieces only left to right: a right-to-left flow places its items from the
    // right and would turn a left-to-right word's pieces around.
    FlowWords(const DecoratedText& text, std::vector<GlossSegment> glossSegments,
              DeclarativeUI::LayoutDirection direction)
        : segments(std::move(glossSegments)), rightToLeft(direction == DeclarativeUI::LayoutDirection::rightToLeft) {
        int nextId = 0;
        for (const auto& segment : segments) {
            for (const auto& token : segment.tokens) nextId = std::max(nextId, token.id + 1);
        }
        const DecoratedText::OffsetUnit unit = text.offsetUnit();
        for (const auto& segment : segments) {
            for (const auto& token : segment.tokens) {
                const std::vector<int> breaks = rightToLeft || segment.glossIndex || token.id < 0
                                                    ? std::vector<int>{}
                                                    : lineBreaksInside(token.text, unit);
                if (breaks.empty()) continue;
                if (pieces.size() <= static_cast<std::size_t>(token.id))
                    pieces.resize(static_cast<std::size_t>(token.id) + 1);
                auto& parts = pieces[static_cast<std::size_t>(token.id)];
                int from = 0;
                for (std::size_t i = 0; i <= breaks.size(); ++i) {
                    const int to = i < breaks.size() ? breaks[i] : token.range.count();
                    parts.push_back({nextId++,
                                     DecoratedText::substring(token.text, from, to, unit),
                                     {token.range.lowerBound + from, token.range.lowerBound + to},
                                     std::nullopt});
                    from = to;
                }
            }
        }
        // The pieces in text order among the words, for the coverage sweep.
        std::vector<const Token*> ordered;
        for (const auto& segment : segments) {
            for (const auto& token : segment.tokens) {
                const auto* parts = piecesOf(token);
                if (!parts) {
                    ordered.push_back(&token);
                    continue;
                }
                for (const auto& piece : *parts) ordered.push_back(&piece);
            }
        }
        coverages = tokenCoverages(text.spans, ordered);
        runCuts.resize(coverages.size());
        for (const Token* t : ordered) {
            if (t->id < 0) continue;
            const DecorationCoverage& c = coverages[static_cast<std::size_t>(t->id)];
            runCuts[static_cast<std::size_t>(t->id)] =
                DecoratedText::runBoundaries(t->text, c.colorOverrides, c.weightOverrides, unit);
        }
    }
    FlowWords(const DecoratedText& text, DeclarativeUI::LayoutDirection direction)
        : FlowWords(text, text.glossSegments(), direction) {}

    const std::vector<Token>* piecesOf(const Token& token) const {
        if (token.id < 0 || static_cast<std::size_t>(token.id) >= pieces.size()) return nullptr;
        const auto& parts = pieces[static_cast<std::size_t>(token.id)];
        return parts.empty() ? nullptr : &parts;
    }
};

// What the items of one flow share, resolved once per evaluation: one copy of the text for every
// word's frame reader, the gloss placements, the word spacing and the words.
struct FlowItems {
    std::shared_ptr<const DecoratedText> text;
    std::shared_ptr<const DeclarativeUI::TextMeasurer> measurer;
    std::shared_ptr<const FlowWords> words;
    std::vector<GlossPlacement> placements;
    CGFloat wordSpacing = 0;

    FlowItems(std::shared_ptr<const DecoratedText> shared, std::shared_ptr<const DeclarativeUI::TextMeasurer> m,
              std::shared_ptr<const FlowWords> w)
        : text(std::move(shared)),
          measurer(std::move(m)),
          words(std::move(w)),
          placements(DecoratedText::glossPlacements(text->spans)),
          wordSpacing(text->resolvedWordSpacing(*measurer)) {}

    const std::vector<Token>* piecesOf(const Token& token) const { return words->piecesOf(token); }

    View word(const Token& token, const Token& whole) const {
        const auto id = static_cast<std::size_t>(token.id);
        // Handles that keep the shared words alive: no copy of the token or its coverage per word.
        return wordView(*text, text, std::shared_ptr<const Token>(words, &token),
                        std::shared_ptr<const DecorationCoverage>(words, &words->coverages[id]), words->runCuts[id],
                        measurer, whole);
    }
    View word(const Token& token) const { return word(token, token); }

    View segment(const GlossSegment& segment) const {
        using namespace DeclarativeUI;
        if (!segment.glossIndex || *segment.glossIndex < 0 ||
            static_cast<std::size_t>(*segment.glossIndex) >= placements.size()) {
            const Token& token = segment.tokens.front();
            const auto* parts = piecesOf(token);
            if (!parts) return word(token);
            // The pieces of one word follow one another without a gap; the flow may wrap between them.
            std::vector<View> views;
            for (std::size_t i = 0; i < parts->size(); ++i) {
                View piece = word((*parts)[i], token);
                views.push_back(i == 0 ? piece : piece.layoutValue<HFlowLeadingSpaceKey>(false));
            }
            return Group(std::move(views));
        }
        const GlossPlacement& placement = placements[static_cast<std::size_t>(*segment.glossIndex)];
        const DecoratedText::GlossInsets insets = text->glossInsets(segment.tokens, placement.range, *measurer);
        View row = HStack(
            HStackOptions{.alignment = VerticalAlignment::center, .spacing = wordSpacing},
            {ForEach(
                segment.tokens, [](const Token& t) { return ViewID(t.id); }, [&](const Token& t) { return word(t); })});
        const auto& style = text->glossStyle;
        return CustomLayout(std::make_shared<GlossLabelLayout>(insets.leading, insets.trailing, style.spacing),
                            {DecoratedText::glossLabel(placement.gloss.text, placement.gloss.spans, style), row})
            .padding(EdgeSet::top(), style.spacing);
    }
};

// One scale's flow. The frames its words publish come back after layout; they are kept here and drawn
// behind the words at the next evaluation (equal frames end the round trip).
struct DecoratedTextFlow {
    std::shared_ptr<const DecoratedText> text;
    // The words, shared by the flows of every scale.
    std::shared_ptr<const FlowWords> words;

    View body(DeclarativeUI::Context& context) const {
        using namespace DeclarativeUI;
        auto frames = context.state(std::vector<TokenFrame>{});
        const LayoutDirection direction = context.environment().layoutDirection;
        const bool rightToLeft = direction == LayoutDirection::rightToLeft;
        const FlowItems items(
            text, context.textMeasurer(),
            words && words->rightToLeft == rightToLeft ? words : std::make_shared<const FlowWords>(*text, direction));
        View content = ForEach(
            items.words->segments, [](const GlossSegment& s) { return ViewID(s.id); },
            [&](const GlossSegment& s) { return items.segment(s); });
        View flow = HFlow(text->alignment, VerticalAlignment::bottom, items.wordSpacing, text->resolvedLineSpacing(),
                          [&] { return content; });
        return flow.coordinateSpace(decoratedTextFlowSpace)
            .background(text->decorationLayer(frames.get()))
            .onPreferenceChange<TokenFrameKey>([frames](const std::vector<TokenFrame>& value) mutable {
                if (!(frames.get() == value)) frames.set(value);
            });
    }
};

}  // namespace

std::vector<CGFloat> DecoratedText::scaleCandidates(CGFloat minimumScaleFactor, CGFloat step) {
    if (minimumScaleFactor >= 1) return {1};
    const double quotient = std::ceil((1.0 - static_cast<double>(minimumScaleFactor)) / static_cast<double>(step));
    const int n = std::max(1, static_cast<int>(std::min(quotient, 1e6)));
    std::vector<CGFloat> out;
    out.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) out.push_back(std::max(1 - step * i, minimumScaleFactor));
    return out;
}

DecoratedText DecoratedText::scaled(CGFloat s) const {
    DecoratedText copy = *this;
    copy.textStyle = VurizDesignTokens::VurizTextStyle(textStyle.size() * s, textStyle.weight(), textStyle.design());
    if (wordSpacing) copy.wordSpacing = *wordSpacing * s;
    const auto& label = glossStyle.textStyle;
    copy.glossStyle.textStyle = VurizDesignTokens::VurizTextStyle(label.size() * s, label.weight(), label.design());
    copy.glossStyle.cornerRadius = glossStyle.cornerRadius * s;
    copy.glossStyle.horizontalPadding = glossStyle.horizontalPadding * s;
    copy.glossStyle.spacing = glossStyle.spacing * s;
    copy.highlightCornerRadius = highlightCornerRadius * s;
    copy.minimumScaleFactor = 1;
    return copy;
}

CGFloat DecoratedText::resolvedWordSpacing(const DeclarativeUI::TextMeasurer& measurer) const {
    if (wordSpacing) return *wordSpacing;
    // A no-break space has the space's advance, and no measurer drops it as white space at a line's end.
    return measurer.measure({.text = "\u00A0", .font = UIFontExt::textStyle(textStyle)}).size.width;
}

CGFloat DecoratedText::resolvedLineSpacing() const {
    const UIKit::UIFont font = UIFontExt::textStyle(textStyle);
    const bool bars = reservesBarSpacing || std::any_of(spans.begin(), spans.end(),
                                                        [](const DecoratedSpan& s) { return s.decoration.drawsBar(); });
    return bars ? std::max(font.leading(), font.lineHeight() - font.capHeight()) : font.leading();
}

View DecoratedText::tokenView(const DecoratedTextTokenizer::Token& token,
                              const std::shared_ptr<const DeclarativeUI::TextMeasurer>& measurer) const {
    auto coverage = std::make_shared<const DecorationCoverage>(spans, token.range);
    const std::vector<int> cuts =
        runBoundaries(token.text, coverage->colorOverrides, coverage->weightOverrides, offsetUnit());
    return wordView(*this, nullptr, std::make_shared<const DecoratedTextTokenizer::Token>(token), std::move(coverage),
                    cuts, measurer, token);
}

View DecoratedText::segmentView(const GlossSegment& segment,
                                const std::shared_ptr<const DeclarativeUI::TextMeasurer>& measurer) const {
    const FlowItems items(std::make_shared<const DecoratedText>(*this), measurer,
                          std::make_shared<const FlowWords>(*this, std::vector<GlossSegment>{segment},
                                                            DeclarativeUI::LayoutDirection::leftToRight));
    // The segment the shared words hold: its words' views keep handles into it.
    return items.segment(items.words->segments.front());
}

View DecoratedText::decorationLayer(const std::vector<TokenFrame>& frames) const {
    using namespace DeclarativeUI;
    return ZStack(Alignment::topLeading(), {styledLineLayers(frames)}).allowsHitTesting(false);
}

View DecoratedText::body(DeclarativeUI::Context& context) const {
    using namespace DeclarativeUI;
    // Like a plain text, the words run in the text's own writing direction (its first strong
    // character's; a text with none follows the layout), so a left-to-right sentence keeps its word
    // order in a right-to-left layout, where only its lines move to the layout's leading side.
    const LayoutDirection layout = context.environment().layoutDirection;
    const LayoutDirection own = writingDirection(layout);
    const DecoratedText* shown = this;
    std::optional<DecoratedText> flipped;
    if (own != layout && alignment != HorizontalAlignment::center) {
        flipped = *this;
        flipped->alignment =
            alignment == HorizontalAlignment::leading ? HorizontalAlignment::trailing : HorizontalAlignment::leading;
        shown = &*flipped;
    }
    // The words are the same at every scale: they are split, decorated and cut into runs once.
    auto words = std::make_shared<const FlowWords>(*shown, own);
    View flow = [&] {
        if (!(minimumScaleFactor < 1))
            return View(DecoratedTextFlow{std::make_shared<const DecoratedText>(*shown), words});
        std::vector<View> candidates;
        for (CGFloat s : scaleCandidates(minimumScaleFactor, 0.05)) {
            candidates.push_back(DecoratedTextFlow{std::make_shared<const DecoratedText>(shown->scaled(s)), words});
        }
        return ViewThatFits(std::move(candidates), FitAxes{.horizontal = false, .vertical = true});
    }();
    if (own == layout) return flow;
    return flow.transformEnvironment([own](EnvironmentValues& e) { e.layoutDirection = own; });
}

DeclarativeUI::LayoutDirection DecoratedText::writingDirection(DeclarativeUI::LayoutDirection layout) const {
    std::string joined;
    if (const std::string* text = source.asString()) {
        joined = *text;
    } else if (const auto* words = source.asWords()) {
        for (const auto& word : *words) joined += word;
    }
    const icu::UnicodeString utf16 = icu::UnicodeString::fromUTF8(joined);
    switch (ubidi_getBaseDirection(utf16.getBuffer(), utf16.length())) {
        case UBIDI_LTR:
            return DeclarativeUI::LayoutDirection::leftToRight;
        case UBIDI_RTL:
            return DeclarativeUI::LayoutDirection::rightToLeft;
        default:
            return layout;
    }
}

}  // namespace VurizUI
