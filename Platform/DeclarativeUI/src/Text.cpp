#include "DeclarativeUI/Text.h"

#include <algorithm>
#include <cmath>

#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/InterfaceLanguage.h"
#include "DeclarativeUI/TextRenderer.h"
#include "Foundation/AttributedString.h"
#include "Foundation/Hashing.h"
#include "core/Evaluator.h"
#include "core/Leaves.h"

namespace DeclarativeUI {

TextRenderer::~TextRenderer() = default;

Text::Text(std::string verbatim) : View(std::make_shared<detail::TextNode>(std::move(verbatim), std::nullopt)) {}

Text::Text(LocalizedStringKey key)
    : View(std::make_shared<detail::TextNode>(key.key, std::optional<LocalizedStringKey>(key))) {}

namespace {

std::shared_ptr<detail::TextNode> attributedTextNode(const Foundation::AttributedString& attributed) {
    std::string text;
    std::vector<detail::TextNode::StyledRun> runs;
    for (const auto& run : attributed.runs()) {
        detail::TextNode::StyledRun styled{text.size(), run.text.size()};
        text += run.text;
        if (const auto it = run.attributes.find(Foundation::NSAttributedStringKey::font); it != run.attributes.end()) {
            if (const auto* font = std::any_cast<Font>(&it->second)) styled.font = *font;
        }
        if (const auto it = run.attributes.find(TextAttributeKey::strikethrough); it != run.attributes.end()) {
            if (const auto* line = std::any_cast<TextLineStyle>(&it->second)) styled.strikethrough = *line;
        }
        if (const auto it = run.attributes.find(Foundation::NSAttributedStringKey::foregroundColor);
            it != run.attributes.end()) {
            if (const auto* color = std::any_cast<Color>(&it->second)) styled.color = *color;
        }
        if (styled.length > 0 && (styled.font || styled.strikethrough || styled.color))
            runs.push_back(std::move(styled));
    }
    return std::make_shared<detail::TextNode>(std::move(text), std::nullopt, std::move(runs));
}

}  // namespace

Text::Text(const Foundation::AttributedString& text) : View(attributedTextNode(text)) {}

namespace detail {

TextAttributes textAttributes(const EnvironmentValues& e) {
    TextAttributes a{e.font.value_or(Font::body())};
    if (e.fontWeight) a.font = a.font.weight(*e.fontWeight);
    // Text styles follow the dynamic type size; bold text draws one weight heavier.
    if (a.font.textStyle() && e.dynamicTypeSize != DynamicTypeSize::large) {
        a.font = a.font.withSize(a.font.size() * dynamicTypeScale(e.dynamicTypeSize, *a.font.textStyle()));
    }
    if (e.legibilityWeight == LegibilityWeight::bold && a.font.fontWeight() != Font::Weight::black) {
        a.font = a.font.weight(static_cast<Font::Weight>(static_cast<int>(a.font.fontWeight()) + 1));
    }
    if (e.monospacedDigit) a.font = a.font.monospacedDigit();
    a.tracking = e.tracking;
    a.lineLimit = e.lineLimit;
    a.minimumScaleFactor = std::clamp(e.minimumScaleFactor, 0.01, 1.0);
    return a;
}

std::vector<TextRunFont> TextNode::runFonts(const Font& base, double scale) const {
    std::vector<TextRunFont> fonts;
    for (const StyledRun& run : runs) {
        if (!run.font || *run.font == base) continue;
        const UIKit::UIFont font = run.font->uiFont();
        fonts.push_back({run.start, run.length, font.withSize(font.pointSize() * scale), run.font->isItalic()});
    }
    return fonts;
}

namespace {
std::size_t fontFingerprint(const Font& font) {
    std::size_t seed = std::hash<double>{}(font.size());
    Foundation::hashCombine(seed, static_cast<std::size_t>(font.fontWeight()));
    Foundation::hashCombine(seed, static_cast<std::size_t>(font.design()));
    Foundation::hashCombine(seed, font.textStyle() ? static_cast<std::size_t>(*font.textStyle()) + 1 : 0);
    Foundation::hashCombine(seed, (font.isItalic() ? 1U : 0U) | (font.hasMonospacedDigits() ? 2U : 0U));
    return seed;
}
}  // namespace

std::size_t TextNode::contentFingerprint(const EnvironmentValues& environment) const {
    const TextAttributes a = textAttributes(environment);
    std::size_t seed = std::hash<std::string>{}(text);
    Foundation::hashCombine(seed, fontFingerprint(a.font));
    Foundation::hashCombine(seed, std::hash<CGFloat>{}(a.tracking));
    Foundation::hashCombine(seed, Foundation::hashOptional(a.lineLimit));
    Foundation::hashCombine(seed, std::hash<double>{}(a.minimumScaleFactor));
    Foundation::hashCombine(seed,
                            std::hash<std::string_view>{}(environment.typesettingLanguage.empty()
                                                              ? interfaceLanguage()
                                                              : std::string_view(environment.typesettingLanguage)));
    for (const StyledRun& run : runs) {
        Foundation::hashCombine(seed, run.start);
        Foundation::hashCombine(seed, run.length);
        Foundation::hashCombine(seed, run.font ? fontFingerprint(*run.font) : 0);
    }
    return seed;
}

void TextNode::evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const {
    if (key) {
        if (auto resolver = evaluator.environment().get<LocalizationResolverKey>()) {
            evaluator.addElement(ElementKind::leaf, std::make_shared<TextNode>((*resolver)(*key), key, runs));
            return;
        }
    }
    evaluator.addElement(ElementKind::leaf, self);
}

TextNode::Fitted TextNode::fit(const ProposedViewSize& p, const LeafContext& context) const {
    const TextAttributes a = textAttributes(context.environment);
    const UIKit::UIFont base = a.font.uiFont();
    std::optional<CGFloat> width = p.width;
    if (width && !std::isfinite(*width)) width.reset();
    const bool heightBound = p.height && std::isfinite(*p.height);
    // As many lines as the proposed height holds at a scale: a text shrunk to fit is offered its own height
    // when it is drawn, and its smaller lines must still count as the lines that fitted.
    auto linesAt = [&](double scale) {
        std::optional<int> maxLines = a.lineLimit;
        if (heightBound) {
            // A little slack: measurers round line heights (pango to 1/1024 point).
            const int fit = std::max(1, static_cast<int>(std::floor(*p.height / (base.lineHeight() * scale) + 1e-3)));
            maxLines = maxLines ? std::min(*maxLines, fit) : fit;
        }
        return maxLines;
    };
    // The request at a scale, its runs' fonts held in `fonts`.
    auto requestAt = [&](double scale, std::vector<TextRunFont>& fonts) {
        fonts = runFonts(a.font, scale);
        return TextMeasureRequest{text,
                                  base.withSize(base.pointSize() * scale),
                                  a.font.isItalic(),
                                  a.font.hasMonospacedDigits(),
                                  a.tracking * scale,
                                  width,
                                  linesAt(scale),
                                  fonts,
                                  context.environment.typesettingLanguage};
    };
    auto measureAt = [&](double scale) {
        std::vector<TextRunFont> fonts;
        TextMeasureRequest r = requestAt(scale, fonts);
        TextMeasurement m = context.measurer.measure(r);
        // Scripts the font lacks are set in fallback fonts whose lines stand further apart than the
        // font's own: count the lines the height holds again at the height the lines really take.
        if (heightBound && m.lineCount > 1 && m.size.height > *p.height + 1e-3) {
            const double lineHeight = m.size.height / m.lineCount;
            const int fit = std::max(1, static_cast<int>(std::floor(*p.height / lineHeight + 1e-3)));
            if (fit < m.lineCount) {
                r.maxLines = fit;
                m = context.measurer.measure(r);
            }
        }
        return m;
    };
    // A text that may shrink fits when nothing of it is cut and its lines stand within the proposed height.
    auto fits = [&](const TextMeasurement& m) {
        return !m.truncated && !(heightBound && m.size.height > *p.height + 1e-3);
    };
    // Whether the text fits at a scale. A text of one line without tracking does not fit in a width its line
    // at its natural width is wider than (a measurer cuts such a line): that measurement, which a measurer
    // makes without setting the text in the width, tells it.
    auto fitsAt = [&](double scale) {
        if (width && a.tracking == 0 && linesAt(scale) == 1) {
            std::vector<TextRunFont> fonts;
            TextMeasureRequest natural = requestAt(scale, fonts);
            natural.maxWidth.reset();
            natural.maxLines.reset();
            const TextMeasurement m = context.measurer.measure(natural);
            if (m.lineCount == 1 && m.size.width > *width) return false;
        }
        return fits(measureAt(scale));
    };
    TextMeasurement full = measureAt(1);
    if (fits(full) || a.minimumScaleFactor >= 1) return {full, 1};
    // The largest scale in [minimumScaleFactor, 1] at which the text fits: twenty halvings of the range, which
    // take a text that fits at a scale to fit at every smaller one. Returns the scales they end between.
    const double least = a.minimumScaleFactor;
    auto halve = [least](auto&& fitsAt) {
        double lo = least;
        double hi = 1;
        for (int i = 0; i < 20; ++i) {
            const double mid = (lo + hi) / 2;
            if (fitsAt(mid)) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        return std::make_pair(lo, hi);
    };
    // Every scale tried is a font size of its own, and a measurer loads a font for each size it measures. The
    // halvings first run on the measurer's estimates, which load none; then the two scales they end between
    // are measured. Where the text fits at the lower and not at the upper, measuring every scale tried would
    // have ended between the same two: a scale tried below the lower fits, and none above the upper does.
    {
        std::vector<TextRunFont> fonts;
        TextMeasureRequest r = requestAt(1, fonts);
        bool estimated = true;
        auto estimateFits = [&](double scale) {
            r.maxLines = linesAt(scale);
            const std::optional<TextMeasurement> e =
                estimated ? context.measurer.estimateScaled(r, scale) : std::nullopt;
            estimated = e.has_value();
            return e && fits(*e);
        };
        if (estimateFits(least)) {
            const auto [lo, hi] = halve(estimateFits);
            if (estimated) {
                TextMeasurement best = measureAt(lo);
                if (fits(best) && (hi >= 1 || !fitsAt(hi))) return {best, lo};
            }
        }
    }
    // Without estimates, or where they misled: every scale tried is measured.
    TextMeasurement smallest = measureAt(least);
    if (!fits(smallest)) return {smallest, least};
    TextMeasurement best = smallest;
    const double lo = halve([&](double scale) {
                          TextMeasurement m = measureAt(scale);
                          if (!fits(m)) return false;
                          best = m;
                          return true;
                      }).first;
    return {best, lo};
}

CGSize TextNode::sizeThatFits(const ProposedViewSize& p, const LeafContext& context) const {
    return fit(p, context).measurement.size;
}

std::optional<std::pair<CGFloat, CGFloat>> TextNode::baselines(CGSize size, const LeafContext& context) const {
    const TextMeasurement m = fit(ProposedViewSize::from(size), context).measurement;
    return std::make_pair(m.firstBaseline, m.lastBaseline);
}

}  // namespace detail
}  // namespace DeclarativeUI
