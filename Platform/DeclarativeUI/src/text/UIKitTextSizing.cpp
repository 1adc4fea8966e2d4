/*
 * Lets a TextMeasurer answer UIKit text sizing requests, by turning each request into a measure
 * call and copying the measurement back.
 */
#include "DeclarativeUI/UIKitTextSizing.h"

#include <utility>

namespace DeclarativeUI {

namespace {

class MeasurerSizing final : public UIKit::UITextSizing {
public:
    explicit MeasurerSizing(std::shared_ptr<const TextMeasurer> measurer) : measurer_(std::move(measurer)) {}
    UIKit::UITextSizingResult size(const UIKit::UITextSizingRequest& r) const override {
        TextMeasureRequest request{.text = r.text, .font = r.font, .maxWidth = r.maxWidth};
        // A limit of zero or less is left unset, so the measurer sees no line limit rather than a
        // limit of 0.
        if (r.maxLines && *r.maxLines > 0) request.maxLines = r.maxLines;
        const TextMeasurement m = measurer_->measure(request);
        return {.size = m.size, .lineCount = m.lineCount, .truncated = m.truncated};
    }

private:
    std::shared_ptr<const TextMeasurer> measurer_;
};

}  // namespace

std::shared_ptr<const UIKit::UITextSizing> uiTextSizing(std::shared_ptr<const TextMeasurer> measurer) {
    if (!measurer) return UIKit::UITextSizing::fixedMetric();
    return std::make_shared<const MeasurerSizing>(std::move(measurer));
}

const std::shared_ptr<const UIKit::UITextSizing>& drawingTextSizing() {
    // Built on the first call and never deleted, so the returned reference stays valid even while
    // other statics are destroyed.
    static const auto* sizing = new std::shared_ptr<const UIKit::UITextSizing>(uiTextSizing(makePangoTextMeasurer()));
    return *sizing;
}

}  // namespace DeclarativeUI
