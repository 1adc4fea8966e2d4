/*
 * Keeps reusable cells by identifier and caches the row counts of the data source. The first count
 * query runs readCounts(), which asks the source for every section at once and marks the counts
 * valid, so later queries do not call the source while that mark stands.
 */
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
    cells_.registerNib(std::move(nib), identifier, "UITableViewCell");
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCell(const std::string& identifier, const IndexPath&) {
    auto cell = cells_.dequeue(identifier);
    if (!cell) {
        Foundation::fatalError("unable to dequeue a cell with identifier " + identifier +
                               " - must register a nib or a class for the identifier or connect a prototype "
                               "cell in a storyboard");
    }
    // Remembered on the cell because enqueueReusableCell() reads it back to choose where the cell
    // is stored.
    cell->reuseIdentifier_ = identifier;
    // The cell is held by a shared pointer now, which attaching its content view requires.
    cell->attachContentViewIfNeeded();
    return cell;
}

void UITableView::enqueueReusableCell(std::shared_ptr<UITableViewCell> cell) {
    if (!cell) return;
    cell->removeFromSuperview();
    // Copied out before the cell is moved into the call below.
    const std::string identifier = cell->reuseIdentifier();
    cells_.enqueue(identifier, std::move(cell));
}

void UITableView::readCounts() {
    auto source = dataSource_.lock();
    rowCounts_.clear();
    // No source counts as one section without rows, and negative answers count as 0.
    const int sections = source ? std::max(0, source->numberOfSections(*this)) : 1;
    for (int s = 0; s < sections; ++s)
        rowCounts_.push_back(source ? std::max(0, source->numberOfRowsInSection(*this, s)) : 0);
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
