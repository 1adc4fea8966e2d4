#include "UIKit/CassowarySolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "cassowary/Row.h"

namespace UIKit::Cassowary {

using detail::invalidSymbol;
using detail::nearZero;
using detail::Row;
using detail::Symbol;

namespace {

// What a tableau symbol stands for. External symbols are the user's variables (unrestricted in
// sign); slack and error symbols are restricted to values >= 0; dummies mark required equalities
// and must stay 0, so they never enter the basis.
enum class SymbolType : std::uint8_t { invalid, external, slack, error, dummy };

// The symbols a constraint added to the tableau: `marker` identifies its row (a slack, the positive
// error or a dummy), `other` is the negative error of an optional equality or the error of an
// optional inequality. `markerCoefficient` is the marker's coefficient in the constraint's own row,
// which tells how a change of the constraint's constant moves through the tableau.
struct Tag {
    Symbol marker = invalidSymbol;
    Symbol other = invalidSymbol;
    double markerCoefficient = 1;
};

struct ConstraintInfo {
    Constraint constraint;
    Tag tag;
    double constant;
};

struct VariableInfo {
    Variable variable;
    Symbol symbol;
    int uses;
};

// One priority of the objective: the sum of the errors of the optional constraints at that
// priority. Levels are kept from the highest priority down and compared in that order.
struct Level {
    double priority;
    Row row;
    int uses = 0;
};

bool isValidPriority(double priority) { return std::isfinite(priority) && priority > 0 && priority <= required; }

}  // namespace

struct Solver::Impl {
    std::vector<SymbolType> types{SymbolType::invalid};
    std::unordered_map<std::uint64_t, ConstraintInfo> constraints;
    std::unordered_map<std::uint64_t, VariableInfo> variables;
    std::unordered_map<std::uint64_t, Constraint> edits;
    detail::RowTable rows;
    std::vector<Level> levels;
    std::vector<Symbol> infeasible;
    Row* artificial = nullptr;
    std::size_t pivots = 0;
    int batchDepth = 0;
    // For each symbol, the basic symbols whose rows may hold it: every row that holds it is listed
    // (perhaps more than once, perhaps with rows that no longer hold it), so that a substitution or
    // a ratio test visits those rows only, not the whole tableau.
    std::vector<std::vector<Symbol>> columns;

    std::vector<Symbol>& columnList(Symbol s) {
        if (s >= columns.size()) columns.resize(s + 1);
        return columns[s];
    }

    // Records that `basic`'s row holds each symbol of `row`.
    void note(Symbol basic, const Row& row) {
        for (const auto& cell : row.cells()) {
            auto& list = columnList(cell.symbol);
            list.push_back(basic);
            if (list.size() >= 2 * rows.size() + 64) compact(cell.symbol);
        }
    }

    void addRow(Symbol basic, Row row) {
        note(basic, row);
        rows.emplace(basic, std::move(row));
    }

    // Returns the basic symbols whose rows hold `s`, once each, in ascending order.
    const std::vector<Symbol>& column(Symbol s) {
        compact(s);
        return columns[s];
    }

    void compact(Symbol s) {
        auto& list = columnList(s);
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        std::erase_if(list, [&](Symbol basic) {
            const Row* r = rows.find(basic);
            return !r || r->coefficientFor(s) == 0.0;
        });
    }

    Symbol newSymbol(SymbolType type) {
        types.push_back(type);
        return static_cast<Symbol>(types.size() - 1);
    }
    SymbolType typeOf(Symbol s) const { return types[s]; }
    bool isRestricted(Symbol s) const { return types[s] != SymbolType::external; }

    Level& level(double priority) {
        auto it = levels.begin();
        while (it != levels.end() && it->priority > priority) ++it;
        if (it == levels.end() || it->priority != priority) it = levels.insert(it, Level{priority, Row(), 0});
        return *it;
    }

    void releaseLevel(double priority) {
        for (auto it = levels.begin(); it != levels.end(); ++it) {
            if (it->priority == priority) {
                if (--it->uses == 0) levels.erase(it);
                return;
            }
        }
    }

    Symbol acquire(const Variable& variable) {
        auto [it, inserted] = variables.try_emplace(variable.id(), VariableInfo{variable, invalidSymbol, 0});
        if (inserted) it->second.symbol = newSymbol(SymbolType::external);
        ++it->second.uses;
        return it->second.symbol;
    }

    void release(const Constraint& constraint) {
        for (const auto& term : constraint.expression().terms) {
            auto it = variables.find(term.variable.id());
            if (it == variables.end() || --it->second.uses > 0) continue;
            // Nothing refers to the variable any more: its defining row (if it is basic) is
            // referenced by no other row and can go.
            rows.erase(it->second.symbol);
            variables.erase(it);
        }
    }

    // Builds the tableau row of a constraint, in terms of the current parametric symbols.
    Row createRow(const Constraint& constraint, double constant, Tag& tag) {
        Row row(constant);
        for (const auto& term : constraint.expression().terms) {
            if (nearZero(term.coefficient)) continue;
            const Symbol symbol = acquire(term.variable);
            if (const Row* basic = rows.find(symbol)) {
                row.insert(*basic, term.coefficient);
            } else {
                row.insert(symbol, term.coefficient);
            }
        }
        const bool optional = !constraint.isRequired();
        switch (constraint.op()) {
            case RelationalOperator::lessThanOrEqual:
            case RelationalOperator::greaterThanOrEqual: {
                const double coefficient = constraint.op() == RelationalOperator::lessThanOrEqual ? 1.0 : -1.0;
                tag.marker = newSymbol(SymbolType::slack);
                tag.markerCoefficient = coefficient;
                row.insert(tag.marker, coefficient);
                if (optional) {
                    tag.other = newSymbol(SymbolType::error);
                    row.insert(tag.other, -coefficient);
                    addError(tag.other, constraint.priority());
                }
                break;
            }
            case RelationalOperator::equal:
                if (optional) {
                    tag.marker = newSymbol(SymbolType::error);
                    tag.other = newSymbol(SymbolType::error);
                    tag.markerCoefficient = -1.0;
                    row.insert(tag.marker, -1.0);
                    row.insert(tag.other, 1.0);
                    addError(tag.marker, constraint.priority());
                    addError(tag.other, constraint.priority());
                } else {
                    tag.marker = newSymbol(SymbolType::dummy);
                    tag.markerCoefficient = 1.0;
                    row.insert(tag.marker, 1.0);
                }
                break;
        }
        if (row.constant() < 0.0) row.reverseSign();
        return row;
    }

    void addError(Symbol error, double priority) { level(priority).row.insert(error, 1.0); }

    // Returns the symbol to make basic for a new row: an external symbol when there is one, else the
    // constraint's own slack or error when its coefficient is negative (the row's constant is >= 0,
    // so that symbol's value is then >= 0 too).
    Symbol chooseSubject(const Row& row, const Tag& tag) const {
        for (const auto& cell : row.cells()) {
            if (typeOf(cell.symbol) == SymbolType::external) return cell.symbol;
        }
        for (Symbol s : {tag.marker, tag.other}) {
            if (s == invalidSymbol) continue;
            const auto type = typeOf(s);
            if ((type == SymbolType::slack || type == SymbolType::error) && row.coefficientFor(s) < 0.0) return s;
        }
        return invalidSymbol;
    }

    bool allDummies(const Row& row) const {
        for (const auto& cell : row.cells()) {
            if (typeOf(cell.symbol) != SymbolType::dummy) return false;
        }
        return true;
    }

    // Replaces `symbol` by `row` in every row, every objective level and the artificial objective.
    // A symbol made for the row being added (`fresh`) is in no other row yet, only in the objective.
    void substitute(Symbol symbol, const Row& row) {
        if (symbol < columns.size()) {
            std::vector<Symbol> holders = std::move(columns[symbol]);
            columns[symbol].clear();
            std::sort(holders.begin(), holders.end());
            holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
            for (Symbol basic : holders) {
                Row* r = rows.find(basic);
                if (!r || !r->substitute(symbol, row)) continue;
                note(basic, row);
                if (isRestricted(basic) && r->constant() < 0.0) infeasible.push_back(basic);
            }
        }
        for (auto& l : levels) l.row.substitute(symbol, row);
        if (artificial) artificial->substitute(symbol, row);
    }

    // Makes `entering` basic in place of `leaving`.
    void pivot(Symbol leaving, Symbol entering) {
        Row row = rows.extract(leaving);
        row.solveFor(leaving, entering);
        substitute(entering, row);
        addRow(entering, std::move(row));
        ++pivots;
    }

    // Returns the row whose basic symbol leaves when `entering` grows: the restricted row that
    // limits it first (lowest ratio; ties go to the lowest symbol).
    Symbol leavingRow(Symbol entering) const {
        double ratio = std::numeric_limits<double>::max();
        Symbol found = invalidSymbol;
        for (Symbol basic : const_cast<Impl*>(this)->column(entering)) {
            if (!isRestricted(basic)) continue;
            const Row* row = rows.find(basic);
            const double coefficient = row->coefficientFor(entering);
            if (coefficient < 0.0) {
                const double r = -row->constant() / coefficient;
                if (r < ratio || (r == ratio && basic < found)) {
                    ratio = r;
                    found = basic;
                }
            }
        }
        return found;
    }

    // Returns whether `symbol` lowers the objective: its coefficients, read from the highest
    // priority down, are zero until the first non-zero one, which is negative.
    Symbol enteringSymbol() const {
        for (std::size_t index = 0; index < levels.size(); ++index) {
            for (const auto& cell : levels[index].row.cells()) {
                if (typeOf(cell.symbol) == SymbolType::dummy || cell.coefficient >= -1.0e-8) continue;
                bool higherIsZero = true;
                for (std::size_t h = 0; h < index && higherIsZero; ++h) {
                    higherIsZero = levels[h].row.coefficientFor(cell.symbol) <= 1.0e-8;
                }
                if (higherIsZero) return cell.symbol;
            }
        }
        return invalidSymbol;
    }

    // Primal simplex on the objective levels: pivots while some symbol lowers the objective.
    void optimize() {
        for (;;) {
            const Symbol entering = enteringSymbol();
            if (entering == invalidSymbol) return;
            const Symbol leaving = leavingRow(entering);
            if (leaving == invalidSymbol) {
                throw CassowaryError(CassowaryError::Kind::internalError, "The objective is unbounded.");
            }
            pivot(leaving, entering);
        }
    }

    // Primal simplex on a single artificial objective row.
    void optimizeArtificial(const Row& objective) {
        for (;;) {
            Symbol entering = invalidSymbol;
            for (const auto& cell : objective.cells()) {
                if (typeOf(cell.symbol) != SymbolType::dummy && cell.coefficient < 0.0) {
                    entering = cell.symbol;
                    break;
                }
            }
            if (entering == invalidSymbol) return;
            const Symbol leaving = leavingRow(entering);
            if (leaving == invalidSymbol) {
                throw CassowaryError(CassowaryError::Kind::internalError, "The artificial objective is unbounded.");
            }
            pivot(leaving, entering);
        }
    }

    // Adds a row that has no subject by first solving for an artificial variable that stands for
    // the row's value and driving it to zero. Returns false (with the tableau as it was) when it
    // cannot reach zero: the row contradicts the required constraints.
    bool addWithArtificialVariable(const Row& row) {
        const Symbol art = newSymbol(SymbolType::slack);
        addRow(art, row);
        Row objective = row;
        artificial = &objective;
        try {
            optimizeArtificial(objective);
        } catch (...) {
            artificial = nullptr;
            rows.erase(art);
            throw;
        }
        artificial = nullptr;
        const bool success = nearZero(objective.constant());

        if (rows.find(art)) {
            Row r = rows.extract(art);
            // A positive artificial value means the row cannot hold; dropping its row leaves the
            // other rows, which the pivots only rearranged, as they were.
            if (!success) return false;
            if (!r.empty()) {
                Symbol entering = invalidSymbol;
                for (const auto& cell : r.cells()) {
                    const auto type = typeOf(cell.symbol);
                    if (type == SymbolType::slack || type == SymbolType::error) {
                        entering = cell.symbol;
                        break;
                    }
                }
                if (entering == invalidSymbol)
                    entering = r.cells().front().symbol;  // only dummies: a redundant equality
                r.solveFor(art, entering);
                substitute(entering, r);
                addRow(entering, std::move(r));
            }
        }
        for (Symbol basic : column(art)) rows.find(basic)->remove(art);
        for (auto& l : levels) l.row.remove(art);
        return success;
    }

    // Returns whether `a` is below `b`, reading both from the highest priority down.
    static bool lexLess(const std::vector<double>& a, const std::vector<double>& b) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (std::fabs(a[i] - b[i]) > 1.0e-8) return a[i] < b[i];
        }
        return false;
    }

    // Dual simplex: restores feasibility of the rows whose constants went negative. Returns false
    // when a row cannot be made feasible (the required constraints contradict each other).
    bool dualOptimize() {
        std::vector<double> best, ratio;
        while (!infeasible.empty()) {
            const Symbol leaving = infeasible.back();
            infeasible.pop_back();
            const Row* row = rows.find(leaving);
            if (!row || nearZero(row->constant()) || row->constant() >= 0.0) continue;
            Symbol entering = invalidSymbol;
            for (const auto& cell : row->cells()) {
                if (cell.coefficient <= 0.0 || typeOf(cell.symbol) == SymbolType::dummy) continue;
                ratio.clear();
                for (const auto& l : levels) ratio.push_back(l.row.coefficientFor(cell.symbol) / cell.coefficient);
                if (entering == invalidSymbol || lexLess(ratio, best)) {
                    entering = cell.symbol;
                    best.swap(ratio);
                }
            }
            if (entering == invalidSymbol) {
                infeasible.clear();
                return false;
            }
            pivot(leaving, entering);
        }
        return true;
    }

    // Moves a change of a constraint's constant through the tableau: the new constraint equals the
    // old one with its marker shifted by delta / markerCoefficient, so every row that holds the
    // marker shifts with it.
    void shiftConstant(const Tag& tag, double delta) {
        const double shift = delta / tag.markerCoefficient;
        if (Row* basic = rows.find(tag.marker)) {
            if (basic->add(-shift) < 0.0) infeasible.push_back(tag.marker);
            return;
        }
        for (Symbol symbol : column(tag.marker)) {
            Row* row = rows.find(symbol);
            const double coefficient = row->coefficientFor(tag.marker);
            if (coefficient == 0.0) continue;
            if (row->add(coefficient * shift) < 0.0 && isRestricted(symbol)) infeasible.push_back(symbol);
        }
    }

    // Returns the row to pivot a removed constraint's marker out of: restricted rows that limit it
    // first, then any restricted row, then an external one.
    Symbol markerLeavingRow(Symbol marker) const {
        double r1 = std::numeric_limits<double>::max();
        double r2 = r1;
        Symbol first = invalidSymbol, second = invalidSymbol, third = invalidSymbol;
        for (Symbol basic : const_cast<Impl*>(this)->column(marker)) {
            const Row* row = rows.find(basic);
            const double c = row->coefficientFor(marker);
            if (c == 0.0) continue;
            if (!isRestricted(basic)) {
                if (third == invalidSymbol || basic < third) third = basic;
            } else if (c < 0.0) {
                const double r = -row->constant() / c;
                if (r < r1 || (r == r1 && basic < first)) {
                    r1 = r;
                    first = basic;
                }
            } else {
                const double r = row->constant() / c;
                if (r < r2 || (r == r2 && basic < second)) {
                    r2 = r;
                    second = basic;
                }
            }
        }
        if (first != invalidSymbol) return first;
        if (second != invalidSymbol) return second;
        return third;
    }

    void removeErrorEffects(Symbol error, double priority) {
        for (auto& l : levels) {
            if (l.priority != priority) continue;
            if (const Row* basic = rows.find(error)) {
                l.row.insert(*basic, -1.0);
            } else {
                l.row.insert(error, -1.0);
            }
        }
    }
};

namespace {

std::string describe(const Constraint& c) {
    std::string text;
    for (const auto& term : c.expression().terms) {
        if (!text.empty()) text += " + ";
        text += std::to_string(term.coefficient) + "*" + (term.variable.name().empty() ? "v" : term.variable.name());
    }
    text += " + " + std::to_string(c.expression().constant);
    switch (c.op()) {
        case RelationalOperator::lessThanOrEqual:
            text += " <= 0";
            break;
        case RelationalOperator::equal:
            text += " == 0";
            break;
        case RelationalOperator::greaterThanOrEqual:
            text += " >= 0";
            break;
    }
    return text;
}

[[noreturn]] void throwUnknown(const Constraint& c) {
    throw CassowaryError(CassowaryError::Kind::unknownConstraint, "Unknown constraint: " + describe(c));
}

}  // namespace

Solver::Solver() : impl_(std::make_unique<Impl>()) {}
Solver::~Solver() = default;
Solver::Solver(Solver&&) noexcept = default;
Solver& Solver::operator=(Solver&&) noexcept = default;

void Solver::addConstraint(const Constraint& constraint) {
    auto& d = *impl_;
    if (d.constraints.contains(constraint.id())) {
        throw CassowaryError(CassowaryError::Kind::duplicateConstraint,
                             "Duplicate constraint: " + describe(constraint));
    }
    if (!isValidPriority(constraint.priority())) {
        throw CassowaryError(CassowaryError::Kind::badPriority,
                             "Priority " + std::to_string(constraint.priority()) + " is outside 1...1000");
    }
    bool finite = std::isfinite(constraint.expression().constant);
    for (const auto& term : constraint.expression().terms) finite = finite && std::isfinite(term.coefficient);
    if (!finite) {
        throw CassowaryError(CassowaryError::Kind::nonFiniteValue,
                             "Constraint with a value that is not a finite number");
    }

    Tag tag;
    Row row = d.createRow(constraint, constraint.expression().constant, tag);
    Symbol subject = d.chooseSubject(row, tag);
    const auto unsatisfiable = [&] {
        d.release(constraint);
        return CassowaryError(CassowaryError::Kind::unsatisfiableConstraint,
                              "Unable to satisfy the required constraint " + describe(constraint));
    };
    if (subject == invalidSymbol && d.allDummies(row)) {
        if (!nearZero(row.constant())) throw unsatisfiable();
        subject = tag.marker;
    }
    if (subject == invalidSymbol) {
        if (!d.addWithArtificialVariable(row)) {
            d.optimize();
            throw unsatisfiable();
        }
    } else {
        row.solveFor(subject);
        d.substitute(subject, row);
        d.addRow(subject, std::move(row));
    }
    if (!constraint.isRequired()) d.level(constraint.priority()).uses++;
    d.constraints.emplace(constraint.id(), ConstraintInfo{constraint, tag, constraint.expression().constant});
    if (d.batchDepth == 0) d.optimize();
}

void Solver::beginBatch() { ++impl_->batchDepth; }

void Solver::endBatch() {
    if (impl_->batchDepth > 0 && --impl_->batchDepth == 0) impl_->optimize();
}

void Solver::removeConstraint(const Constraint& constraint) {
    auto& d = *impl_;
    auto it = d.constraints.find(constraint.id());
    if (it == d.constraints.end()) throwUnknown(constraint);
    const Tag tag = it->second.tag;
    d.constraints.erase(it);

    const double priority = constraint.priority();
    if (d.typeOf(tag.marker) == SymbolType::error) d.removeErrorEffects(tag.marker, priority);
    if (tag.other != invalidSymbol && d.typeOf(tag.other) == SymbolType::error)
        d.removeErrorEffects(tag.other, priority);

    if (d.rows.find(tag.marker)) {
        d.rows.erase(tag.marker);
    } else {
        const Symbol leaving = d.markerLeavingRow(tag.marker);
        if (leaving == invalidSymbol) {
            throw CassowaryError(CassowaryError::Kind::internalError,
                                 "Failed to find a leaving row for " + describe(constraint));
        }
        Row row = d.rows.extract(leaving);
        row.solveFor(leaving, tag.marker);
        d.substitute(tag.marker, row);
        ++d.pivots;
    }
    // The other symbol, once basic, defines nothing anyone refers to.
    if (tag.other != invalidSymbol) d.rows.erase(tag.other);
    if (!constraint.isRequired()) d.releaseLevel(priority);
    d.release(constraint);
    d.optimize();
}

bool Solver::hasConstraint(const Constraint& constraint) const { return impl_->constraints.contains(constraint.id()); }

void Solver::setConstant(const Constraint& constraint, double constant) {
    auto& d = *impl_;
    auto it = d.constraints.find(constraint.id());
    if (it == d.constraints.end()) throwUnknown(constraint);
    if (!std::isfinite(constant)) {
        throw CassowaryError(CassowaryError::Kind::nonFiniteValue, "Constant that is not a finite number");
    }
    const double old = it->second.constant;
    const double delta = constant - old;
    if (delta == 0.0) return;
    if (d.batchDepth > 0) d.optimize();  // the dual simplex starts from an optimal tableau
    it->second.constant = constant;
    d.shiftConstant(it->second.tag, delta);
    if (d.dualOptimize()) return;
    // A required constraint can no longer hold: put the old constant back.
    it->second.constant = old;
    d.shiftConstant(it->second.tag, -delta);
    if (!d.dualOptimize()) throw CassowaryError(CassowaryError::Kind::internalError, "Dual optimize failed.");
    throw CassowaryError(CassowaryError::Kind::unsatisfiableConstraint, "Unable to satisfy the required constraint " +
                                                                            describe(constraint) + " with constant " +
                                                                            std::to_string(constant));
}

double Solver::constantOf(const Constraint& constraint) const {
    auto it = impl_->constraints.find(constraint.id());
    if (it == impl_->constraints.end()) throwUnknown(constraint);
    return it->second.constant;
}

void Solver::addEditVariable(const Variable& variable, double priority) {
    auto& d = *impl_;
    if (d.edits.contains(variable.id())) {
        throw CassowaryError(CassowaryError::Kind::duplicateEditVariable, "Duplicate edit variable " + variable.name());
    }
    if (!isValidPriority(priority) || priority >= required) {
        throw CassowaryError(CassowaryError::Kind::badPriority, "An edit variable needs a priority below 1000");
    }
    Constraint constraint(Expression(variable), RelationalOperator::equal, priority);
    addConstraint(constraint);
    d.edits.emplace(variable.id(), constraint);
}

void Solver::removeEditVariable(const Variable& variable) {
    auto& d = *impl_;
    auto it = d.edits.find(variable.id());
    if (it == d.edits.end()) {
        throw CassowaryError(CassowaryError::Kind::unknownEditVariable, "Unknown edit variable " + variable.name());
    }
    const Constraint constraint = it->second;
    d.edits.erase(it);
    removeConstraint(constraint);
}

bool Solver::hasEditVariable(const Variable& variable) const { return impl_->edits.contains(variable.id()); }

void Solver::suggestValue(const Variable& variable, double value) {
    auto& d = *impl_;
    auto it = d.edits.find(variable.id());
    if (it == d.edits.end()) {
        throw CassowaryError(CassowaryError::Kind::unknownEditVariable, "Unknown edit variable " + variable.name());
    }
    // The edit constraint is `variable + constant == 0`.
    setConstant(it->second, -value);
}

void Solver::updateVariables() {
    for (auto& [id, info] : impl_->variables) {
        Variable variable = info.variable;
        variable.setValue(valueOf(variable));
    }
}

double Solver::valueOf(const Variable& variable) const {
    auto v = impl_->variables.find(variable.id());
    if (v == impl_->variables.end()) return 0;
    const Row* row = impl_->rows.find(v->second.symbol);
    if (!row) return 0;
    const double value = row->constant();
    return value == 0.0 ? 0.0 : value;  // no negative zero
}

std::size_t Solver::constraintCount() const { return impl_->constraints.size(); }
std::size_t Solver::rowCount() const { return impl_->rows.size(); }
std::size_t Solver::pivotCount() const { return impl_->pivots; }

void Solver::reset() { impl_ = std::make_unique<Impl>(); }

}  // namespace UIKit::Cassowary
