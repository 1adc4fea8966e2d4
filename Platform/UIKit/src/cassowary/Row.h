// Row: one equation of the simplex tableau, `basic = constant + Σ coefficient × symbol`, with its
// cells kept sorted by symbol so that merging two rows is one linear pass and every walk over the
// cells runs in the same order (the solver's choices depend on it, so results are reproducible).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace UIKit::Cassowary::detail {

using Symbol = std::uint32_t;
inline constexpr Symbol invalidSymbol = 0;

// Returns whether a number is zero up to rounding.
inline bool nearZero(double value) { return std::fabs(value) < 1.0e-8; }

struct Cell {
    Symbol symbol;
    double coefficient;
};

class Row {
public:
    Row() = default;
    explicit Row(double constant) : constant_(constant) {}

    double constant() const { return constant_; }
    const std::vector<Cell>& cells() const { return cells_; }
    bool empty() const { return cells_.empty(); }

    // Adds `value` to the constant and returns the new constant.
    double add(double value) { return constant_ += value; }

    // Returns the coefficient of `symbol` (0 when absent).
    double coefficientFor(Symbol symbol) const {
        auto it = find(symbol);
        return it != cells_.end() && it->symbol == symbol ? it->coefficient : 0.0;
    }

    // Adds `coefficient` × symbol; a coefficient that becomes zero drops the cell.
    void insert(Symbol symbol, double coefficient) {
        auto it = find(symbol);
        if (it != cells_.end() && it->symbol == symbol) {
            it->coefficient += coefficient;
            if (nearZero(it->coefficient)) cells_.erase(it);
        } else if (!nearZero(coefficient)) {
            cells_.insert(it, Cell{symbol, coefficient});
        }
    }

    // Adds `coefficient` × other (constant and cells), in one merge.
    void insert(const Row& other, double coefficient) {
        constant_ += other.constant_ * coefficient;
        if (other.cells_.empty()) return;
        std::vector<Cell> merged;
        merged.reserve(cells_.size() + other.cells_.size());
        auto a = cells_.begin();
        auto b = other.cells_.begin();
        while (a != cells_.end() || b != other.cells_.end()) {
            if (b == other.cells_.end() || (a != cells_.end() && a->symbol < b->symbol)) {
                merged.push_back(*a++);
            } else if (a == cells_.end() || b->symbol < a->symbol) {
                const double c = b->coefficient * coefficient;
                if (!nearZero(c)) merged.push_back(Cell{b->symbol, c});
                ++b;
            } else {
                const double c = a->coefficient + b->coefficient * coefficient;
                if (!nearZero(c)) merged.push_back(Cell{a->symbol, c});
                ++a;
                ++b;
            }
        }
        cells_.swap(merged);
    }

    void remove(Symbol symbol) {
        auto it = find(symbol);
        if (it != cells_.end() && it->symbol == symbol) cells_.erase(it);
    }

    void reverseSign() {
        constant_ = -constant_;
        for (auto& cell : cells_) cell.coefficient = -cell.coefficient;
    }

    // Solves `0 = this` for `symbol` (which must have a cell): afterwards the row is the
    // expression that `symbol` equals, without `symbol` itself.
    void solveFor(Symbol symbol) {
        auto it = find(symbol);
        const double factor = -1.0 / it->coefficient;
        cells_.erase(it);
        constant_ *= factor;
        for (auto& cell : cells_) cell.coefficient *= factor;
    }

    // Solves `lhs = this` for `rhs`: `lhs` joins the row with −1, then the row is solved for `rhs`.
    void solveFor(Symbol lhs, Symbol rhs) {
        insert(lhs, -1.0);
        solveFor(rhs);
    }

    // Replaces `symbol` by `row` wherever it appears. Returns whether it appeared.
    bool substitute(Symbol symbol, const Row& row) {
        auto it = find(symbol);
        if (it == cells_.end() || it->symbol != symbol) return false;
        const double coefficient = it->coefficient;
        cells_.erase(it);
        insert(row, coefficient);
        return true;
    }

private:
    std::vector<Cell>::iterator find(Symbol symbol) {
        return std::lower_bound(cells_.begin(), cells_.end(), symbol,
                                [](const Cell& c, Symbol s) { return c.symbol < s; });
    }
    std::vector<Cell>::const_iterator find(Symbol symbol) const {
        return std::lower_bound(cells_.begin(), cells_.end(), symbol,
                                [](const Cell& c, Symbol s) { return c.symbol < s; });
    }

    double constant_ = 0;
    std::vector<Cell> cells_;
};

}  // namespace UIKit::Cassowary::detail

namespace UIKit::Cassowary::detail {

// The rows of the tableau by basic symbol: found in constant time, walked as one array (in no
// particular order: every choice that depends on order breaks ties by symbol instead).
class RowTable {
public:
    struct Entry {
        Symbol basic;
        std::unique_ptr<Row> row;
    };

    Row* find(Symbol basic) {
        return basic < position_.size() && position_[basic] >= 0 ? entries_[position_[basic]].row.get() : nullptr;
    }
    const Row* find(Symbol basic) const { return const_cast<RowTable*>(this)->find(basic); }

    void emplace(Symbol basic, Row row) {
        if (basic >= position_.size()) position_.resize(basic + 1, -1);
        position_[basic] = static_cast<std::int32_t>(entries_.size());
        entries_.push_back(Entry{basic, std::make_unique<Row>(std::move(row))});
    }

    // Removes the row of `basic` (which must exist) and returns it.
    Row extract(Symbol basic) {
        const std::int32_t index = position_[basic];
        Row row = std::move(*entries_[index].row);
        erase(basic);
        return row;
    }

    bool erase(Symbol basic) {
        if (basic >= position_.size() || position_[basic] < 0) return false;
        const std::int32_t index = position_[basic];
        position_[basic] = -1;
        if (static_cast<std::size_t>(index) + 1 != entries_.size()) {
            entries_[index] = std::move(entries_.back());
            position_[entries_[index].basic] = index;
        }
        entries_.pop_back();
        return true;
    }

    std::size_t size() const { return entries_.size(); }
    std::vector<Entry>::iterator begin() { return entries_.begin(); }
    std::vector<Entry>::iterator end() { return entries_.end(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::vector<std::int32_t> position_;
};

}  // namespace UIKit::Cassowary::detail
