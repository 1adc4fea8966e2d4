#include "DeclarativeUI/TimelineView.h"

#include "core/Evaluator.h"

namespace DeclarativeUI {

namespace {

class TimelineNode final : public ViewNode {
public:
    TimelineNode(TimelineSchedule schedule, std::function<View(const TimelineContext&)> content)
        : schedule(std::move(schedule)), content(std::move(content)) {}
    std::string_view typeName() const override { return "TimelineView"; }
    void evaluate(detail::Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override {
        Element* e = evaluator.addElement(ElementKind::wrapper, self);
        evaluator.evaluateChild(e, content(TimelineContext{evaluator.memory().now}), "t");
    }
    TimelineSchedule schedule;
    std::function<View(const TimelineContext&)> content;
};

}  // namespace

View TimelineView(TimelineSchedule schedule, std::function<View(const TimelineContext&)> content) {
    return View(std::make_shared<TimelineNode>(std::move(schedule), std::move(content)));
}

}  // namespace DeclarativeUI
