// Solver: an incremental linear constraint solver (the Cassowary simplex method).
//
// It keeps a simplex tableau of the constraints added so far and updates it in place as constraints
// come and go, as constants change and as edit variables receive suggested values, so that a change
// costs a few pivots rather than a new solve. Required constraints (priority 1000) always hold; adding
// one that contradicts the others throws `CassowaryError` of kind `unsatisfiableConstraint` and leaves
// the solver as it was. Optional constraints are met as nearly as possible, strictly by priority: no
// amount of error at a lower priority buys any error at a higher one. Within one priority the sum of
// the errors is minimised. Values reach the variables only at `updateVariables()`.
// Not thread-safe: one owner at a time.
//   Solver s;  s.addConstraint(x >= 0);  s.addEditVariable(x, 500);  s.suggestValue(x, 40);
//   s.updateVariables();  // x.value() == 40
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "UIKit/CassowaryConstraint.h"

namespace UIKit::Cassowary {

class CassowaryError final : public std::exception {
public:
    // What the solver refused.
    enum class Kind {
        unsatisfiableConstraint,  // a required constraint contradicts the required ones already added
        duplicateConstraint,      // the constraint was already added
        unknownConstraint,        // the constraint was never added (or was removed)
        duplicateEditVariable,    // the variable is already an edit variable
        unknownEditVariable,      // the variable is not an edit variable
        badPriority,              // a priority outside 1...1000, or a required edit variable
        nonFiniteValue,           // a coefficient or constant that is infinite or not a number
        internalError,            // the tableau broke an invariant (a fault in the solver)
    };

    CassowaryError(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
    Kind kind() const { return kind_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    Kind kind_;
    std::string message_;
};

class Solver {
public:
    Solver();
    ~Solver();
    Solver(Solver&&) noexcept;
    Solver& operator=(Solver&&) noexcept;
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    // Adds a constraint. Throws `duplicateConstraint`, `badPriority`, or `unsatisfiableConstraint`
    // when it is required and cannot hold with the required constraints already added (the solver is
    // then unchanged).
    void addConstraint(const Constraint& constraint);
    // Between `beginBatch()` and the matching `endBatch()`, additions keep the solution feasible but
    // leave the optimisation to `endBatch()`, which runs it once: for adding many constraints at a
    // time. Batches nest. Values read inside a batch may not be the best ones yet.
    void beginBatch();
    void endBatch();

    // Removes a constraint added before. Throws `unknownConstraint`.
    void removeConstraint(const Constraint& constraint);
    bool hasConstraint(const Constraint& constraint) const;

    // Changes the constant of an added constraint in place, as if it had been made with
    // `constant` instead (the expression's own constant is replaced). Throws `unknownConstraint`, or
    // `unsatisfiableConstraint` when a required constraint could no longer hold (the old constant
    // is then kept).
    void setConstant(const Constraint& constraint, double constant);
    // Returns the constant a constraint is solved with now.
    double constantOf(const Constraint& constraint) const;

    // Makes `variable` an edit variable at an optional `priority` (below 1000): suggested values then
    // pull it at that priority. Throws `duplicateEditVariable` or `badPriority`.
    void addEditVariable(const Variable& variable, double priority);
    // Throws `unknownEditVariable`.
    void removeEditVariable(const Variable& variable);
    bool hasEditVariable(const Variable& variable) const;
    // Suggests a value for an edit variable. Throws `unknownEditVariable`.
    void suggestValue(const Variable& variable, double value);

    // Writes the solution into every variable that takes part in a constraint.
    void updateVariables();
    // Returns the current solution for one variable (0 for a variable the solver does not know).
    double valueOf(const Variable& variable) const;

    // Returns how many constraints, rows of the tableau and pivots so far (for tests and benchmarks).
    std::size_t constraintCount() const;
    std::size_t rowCount() const;
    std::size_t pivotCount() const;

    // Removes everything.
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace UIKit::Cassowary
