// UITextSizing: how UIKit text views measure their text (labels, buttons, text views).
//
// An interface, so a label can measure with real fonts (the declarative module adapts its pango
// measurer to it) or deterministically. A text view takes `UITextSizing::standard()` when it is made:
// `UITextSizing::fixedMetric()` unless a `UITextSizing::StandardScope` says otherwise (a picture
// drawn with real fonts opens one while it makes and lays out its views, so their texts fit where
// they are drawn). In the fixed metric each character (grapheme cluster) advances a fixed fraction of the point size (0.5 up to
// regular, medium 0.52, semibold 0.54, bold 0.56, heavy and black 0.58), lines are
// `UIFont::lineHeight()` high, and text wraps at spaces (a word longer than a line breaks). The
// measure of text the renderer draws with pango is close to it but not equal. Thread-safe.
//   UIKit::UITextSizing::fixedMetric()->size({.text = "Hello", .font = UIKit::UIFont::systemFont(10)})
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/UIFont.h"

namespace UIKit {

struct UITextSizingRequest {
    std::string_view text;
    UIFont font = UIFont::systemFont(17);
    // The width to wrap at; none: one line per paragraph.
    std::optional<double> maxWidth;
    // The most lines shown (0 or none: no limit).
    std::optional<int> maxLines;
};

struct UITextSizingResult {
    CoreGraphics::CGSize size;
    int lineCount = 0;
    // Whether lines were cut off by the line limit.
    bool truncated = false;
};

class UITextSizing {
public:
    virtual ~UITextSizing() = default;
    // Returns the size of the request's text laid out as asked.
    virtual UITextSizingResult size(const UITextSizingRequest& request) const = 0;
    // Returns the shared fixed-metric sizing.
    static std::shared_ptr<const UITextSizing> fixedMetric();
    // Returns the sizing a text view made now takes: the innermost open scope's, else the fixed metric.
    static std::shared_ptr<const UITextSizing> standard();

    // While alive, text views made (labels, buttons' title labels, text views, text fields) measure
    // with `sizing` (none: the fixed metric). Scopes nest; the one made last must end first.
    class StandardScope {
    public:
        explicit StandardScope(std::shared_ptr<const UITextSizing> sizing);
        ~StandardScope();
        StandardScope(const StandardScope&) = delete;
        StandardScope& operator=(const StandardScope&) = delete;

    private:
        std::shared_ptr<const UITextSizing> previous_;
    };
    // Returns the advance of one character in the fixed metric, as a fraction of the point size.
    static double fixedAdvanceRatio(UIFont::Weight weight);
};

}  // namespace UIKit
