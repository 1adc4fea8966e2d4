#include "UIKit/UITableView.h"

#include <algorithm>

#include "Foundation/FatalError.h"
#include "UIKit/UINib.h"

namespace UIKit {

UITableViewDataSource::~UITableViewDataSource() = default;
int UITableViewDataSource::numberOfSections(UITableView&) { return 1; }

UITableView::UITableView(CGRect frame, UITableViewStyle style) : UIScrollView(frame), style_(style) {}

UITableView::~UITableView() = default;

void UITableView::registerNib(std::shared_ptr<UINib> nib, const std::string& identifier) {
    if (!nib) return;
    nibs_[identifier] = nib;
    cellFactories_[identifier] = [nib, identifier] {
        const auto views = nib->instantiate();
        auto cell = views.empty() ? nullptr : std::dynamic_pointer_cast<UITableViewCell>(views.front());
        if (!cell) {
            Foundation::fatalError("invalid nib registered for identifier (" + identifier +
                                   ") - nib must contain exactly one top level object which must be a "
                                   "UITableViewCell instance");
        }
        return cell;
    };
}

std::shared_ptr<UINib> UITableView::registeredNib(const std::string& identifier) const {
    const auto it = nibs_.find(identifier);
    return it == nibs_.end() ? nullptr : it->second;
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCell(const std::string& identifier, const IndexPath&) {
    auto& pool = reusePool_[identifier];
    if (!pool.empty()) {
        auto cell = std::move(pool.back());
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = cellFactories_.find(identifier);
    if (factory == cellFactories_.end()) {
        Foundation::fatalError("unable to dequeue a cell with identifier " + identifier +
                               " - must register a nib or a class for the identifier or connect a prototype "
                               "cell in a storyboard");
    }
    auto cell = factory->second();
    cell->reuseIdentifier_ = identifier;
    return cell;
}

void UITableView::enqueueReusableCell(std::shared_ptr<UITableViewCell> cell) {
    if (!cell) return;
    cell->removeFromSuperview();
    reusePool_[cell->reuseIdentifier()].push_back(std::move(cell));
}

void UITableView::readCounts() {
    auto source = dataSource_.lock();
    rowCounts_.clear();
    const int sections = source ? std::max(0, source->numberOfSections(*this)) : 1;
    for (int s = 0; s < sections; ++s) rowCounts_.push_back(source ? std::max(0, source->numberOfRowsInSection(*this, s)) : 0);
    countsValid_ = true;
}

int UITableView::numberOfSections() {
    if (!countsValid_) readCounts();
    return static_cast<int>(rowCounts_.size());
}

int UITableView::numberOfRowsInSection(int section) {
    if (!countsValid_) readCounts();
    if (section < 0 || section >= static_cast<int>(rowCounts_.size())) return 0;
    return rowCounts_[static_cast<std::size_t>(section)];
}

}  // namespace UIKit
