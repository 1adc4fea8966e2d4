// UITableView: a scrolling list of rows in sections, whose cells come from a data source through
// registered nibs or classes and a reuse pool.
//
// A reference object (hold it by `std::shared_ptr`, made with `std::make_shared`); main-thread only.
// Section and row counts are read from the data source when data was reloaded and kept until the
// next `reloadData()`. Rows are not laid out on screen: the table hands out cells and counts, which is
// what the kit's list code asks of it.
//   table->registerNib(UIKit::UINib::nibWithName("Row", bundle), "Row");
//   auto cell = table->dequeueReusableCell("Row", UIKit::IndexPath::forRow(0, 0));
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "UIKit/CellReuseQueue.h"
#include "UIKit/IndexPath.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UITableViewCell.h"

namespace UIKit {

class UINib;
class UITableView;

// What a table asks of its data source.
class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource();
    // Returns the number of sections (default 1).
    virtual int numberOfSections(UITableView& tableView);
    // Returns the number of rows in `section`.
    virtual int numberOfRowsInSection(UITableView& tableView, int section) = 0;
    // Returns the cell for the row at `indexPath` (dequeued from `tableView`).
    virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                                   const IndexPath& indexPath) = 0;
};

// The table's visual style (the platform's raw values).
enum class UITableViewStyle : int {
    plain = 0,
    grouped = 1,
    insetGrouped = 2,
};

class UITableView : public UIScrollView {
public:
    explicit UITableView(CGRect frame = {}, UITableViewStyle style = UITableViewStyle::plain);
    ~UITableView() override;
    std::string className() const override { return "UITableView"; }

    UITableViewStyle style() const { return style_; }
    // The data source is held weakly.
    void setDataSource(std::weak_ptr<UITableViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    std::shared_ptr<UITableViewDataSource> dataSource() const { return dataSource_.lock(); }

    // Registers the cell type made for `identifier` when the reuse pool has none.
    template <class Cell>
    void registerClass(const std::string& identifier) {
        cells_.registerFactory(identifier, [identifier] {
            return std::static_pointer_cast<UITableViewCell>(
                std::make_shared<Cell>(UITableViewCellStyle::defaultStyle, identifier));
        });
    }
    // Registers the nib whose first view (a cell) is made for `identifier` when the pool has none.
    void registerNib(std::shared_ptr<UINib> nib, const std::string& identifier);
    // Returns whether a nib or a class is registered under `identifier`.
    bool isRegistered(const std::string& identifier) const { return cells_.isRegistered(identifier); }
    // Returns the nib registered under `identifier`, or null (none, or a class).
    std::shared_ptr<UINib> registeredNib(const std::string& identifier) const { return cells_.nib(identifier); }
    // Returns a cell registered under `identifier`: one from the reuse pool (after its
    // `prepareForReuse`) or a new one. Stops the program when nothing is registered under it.
    std::shared_ptr<UITableViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);
    // Hands a cell that left the screen back to the reuse pool.
    void enqueueReusableCell(std::shared_ptr<UITableViewCell> cell);

    // Forgets the counts; they are read again on the next question.
    void reloadData() { countsValid_ = false; }
    int numberOfSections();
    // Returns the rows of `section` as the table knows them; 0 for a section it does not have.
    int numberOfRowsInSection(int section);

private:
    void readCounts();

    UITableViewStyle style_;
    std::weak_ptr<UITableViewDataSource> dataSource_;
    CellReuseQueue<UITableViewCell> cells_;
    bool countsValid_ = false;
    std::vector<int> rowCounts_;
};

}  // namespace UIKit
