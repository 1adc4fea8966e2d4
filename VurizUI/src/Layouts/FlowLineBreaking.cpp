#include "VurizUI/Layouts/FlowLineBreaking.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace VurizUI {
namespace {

// Orders priorities from highest to lowest, NaN last (all NaNs alike): a strict weak order even
// for NaN, which plain `>` is not.
struct HighestFirst {
    bool operator()(double a, double b) const {
        if (std::isnan(a)) return false;
        if (std::isnan(b)) return true;
        return a > b;
    }
};

// Orders flexibilities from smallest to largest, NaN last.
bool lessFlexible(const std::pair<std::size_t, FlowLineMember>& a, const std::pair<std::size_t, FlowLineMember>& b) {
    const double fa = a.second.element.flexibility();
    const double fb = b.second.element.flexibility();
    if (std::isnan(fa)) return false;
    if (std::isnan(fb)) return true;
    return fa < fb;
}

// The smallest breadth a line needs: the lower bounds, then the spacings of all but the first
// member, each summed in line order. `breakLines` builds its running sums in exactly this order, so
// a line it gathered always passes the same test here and no child can drop out by rounding.
CGFloat minimumTotal(std::span<const FlowLineMember> items) {
    CGFloat lowerBounds = 0;
    CGFloat spacings = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        lowerBounds += items[i].element.size.lowerBound;
        if (i > 0) spacings += items[i].element.spacing;
    }
    return lowerBounds + spacings;
}

}  // namespace

std::vector<FlowPriorityGroup> groupByPriority(std::span<const FlowLineMember> items) {
    std::map<double, std::vector<std::pair<std::size_t, FlowLineMember>>, HighestFirst> groups;
    for (std::size_t position = 0; position < items.size(); ++position) {
        groups[items[position].element.priority].emplace_back(position, items[position]);
    }
    std::vector<FlowPriorityGroup> out;
    out.reserve(groups.size());
    for (auto& [priority, members] : groups) out.push_back({priority, std::move(members)});
    return out;
}

std::optional<FlowLine> sizeLine(std::span<const FlowLineMember> items, CGFloat availableSpace) {
    if (items.empty()) return std::nullopt;
    const CGFloat total = minimumTotal(items);
    if (availableSpace < total) return std::nullopt;

    FlowLine outputs;
    outputs.reserve(items.size());
    for (const FlowLineMember& m : items) {
        outputs.push_back({m.offset, m.element.size.lowerBound, m.element.spacing});
    }
    outputs.front().leadingSpace = 0;

    CGFloat remaining = availableSpace - total;
    for (FlowPriorityGroup& group : groupByPriority(items)) {
        if (remaining <= 0) continue;
        std::stable_sort(group.members.begin(), group.members.end(), lessFlexible);
        const std::size_t n = group.members.size();
        for (std::size_t k = 0; k < n; ++k) {
            const auto& [position, member] = group.members[k];
            const double flexibility = member.element.flexibility();
            const CGFloat share = remaining / static_cast<CGFloat>(n - k);
            // A NaN share compares false and so takes the whole flexibility.
            const CGFloat grant = share < flexibility ? share : flexibility;
            outputs[position].size += grant;
            remaining -= grant;
        }
    }
    return outputs;
}

std::vector<FlowLine> breakLines(std::span<const FlowLineItemInput> items, CGFloat availableSpace) {
    std::vector<FlowLine> lines;
    std::vector<FlowLineMember> current;
    CGFloat lowerBounds = 0;
    CGFloat spacings = 0;

    auto closeLine = [&] {
        if (auto sized = sizeLine(current, availableSpace)) lines.push_back(std::move(*sized));
        current.clear();
    };

    for (std::size_t i = 0; i < items.size(); ++i) {
        const FlowLineItemInput& item = items[i];
        lowerBounds += item.size.lowerBound;
        if (!current.empty()) spacings += item.spacing;
        if (lowerBounds + spacings <= availableSpace) {
            current.push_back({i, item});
            continue;
        }
        closeLine();
        if (item.size.lowerBound > availableSpace) {
            lines.push_back({{i, item.size.lowerBound, 0}});
            lowerBounds = 0;
            spacings = 0;
        } else {
            current.push_back({i, item});
            lowerBounds = item.size.lowerBound;
            spacings = 0;
        }
    }
    closeLine();
    return lines;
}

}  // namespace VurizUI
