// CellReuseQueue: the cell registrations and the reuse pool of a list view (collection or table).
// A registration makes a new cell of a class or from a nib under a reuse identifier; `dequeue` hands
// out a pooled cell (after its `prepareForReuse`) before it makes a new one. Main-thread only.
//   CellReuseQueue<UITableViewCell> cells;
//   cells.registerNib(nib, "Row", "UITableViewCell");
//   auto cell = cells.dequeue("Row");   // null when nothing is registered under "Row"
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace UIKit {

class UINib;
class UIView;

namespace detail {
// Returns the first top-level view `nib` makes, or null when it makes none.
std::shared_ptr<UIView> firstViewOfCellNib(const UINib& nib);
// Stops the program: the nib registered under `identifier` does not make a `cellClassName`.
[[noreturn]] void invalidCellNib(const std::string& identifier, std::string_view cellClassName);
}  // namespace detail

template <class Cell>
class CellReuseQueue {
public:
    using Factory = std::function<std::shared_ptr<Cell>()>;

    // Makes new cells for `identifier` with `factory`, in place of an earlier registration.
    void registerFactory(const std::string& identifier, Factory factory) {
        factories_[identifier] = std::move(factory);
        nibs_.erase(identifier);
    }
    // Makes new cells for `identifier` from the first view of `nib`, which must be a `Cell` (else
    // making one stops the program, naming `cellClassName`). A null nib registers nothing.
    void registerNib(std::shared_ptr<UINib> nib, const std::string& identifier, std::string_view cellClassName) {
        if (!nib) return;
        factories_[identifier] = [nib, identifier, cellClassName] {
            auto cell = std::dynamic_pointer_cast<Cell>(detail::firstViewOfCellNib(*nib));
            if (!cell) detail::invalidCellNib(identifier, cellClassName);
            return cell;
        };
        nibs_[identifier] = std::move(nib);
    }
    bool isRegistered(const std::string& identifier) const { return factories_.contains(identifier); }
    // Returns the nib registered under `identifier`, or null (none, or a class).
    std::shared_ptr<UINib> nib(const std::string& identifier) const {
        const auto it = nibs_.find(identifier);
        return it == nibs_.end() ? nullptr : it->second;
    }
    // Returns the last cell pooled under `identifier` (after its `prepareForReuse`), else a new one;
    // null when nothing is registered under it.
    std::shared_ptr<Cell> dequeue(const std::string& identifier) {
        auto& pool = pool_[identifier];
        if (!pool.empty()) {
            auto cell = std::move(pool.back());
            pool.pop_back();
            cell->prepareForReuse();
            return cell;
        }
        const auto factory = factories_.find(identifier);
        return factory == factories_.end() ? nullptr : factory->second();
    }
    // Pools `cell` under `identifier` for a later `dequeue`.
    void enqueue(const std::string& identifier, std::shared_ptr<Cell> cell) {
        if (cell) pool_[identifier].push_back(std::move(cell));
    }

private:
    std::unordered_map<std::string, Factory> factories_;
    std::unordered_map<std::string, std::shared_ptr<UINib>> nibs_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<Cell>>> pool_;
};

}  // namespace UIKit
