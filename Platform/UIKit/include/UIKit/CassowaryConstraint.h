// Variables, linear expressions and constraints for the incremental constraint solver.
//
// A `Variable` is a handle with identity (copies name the same variable); the solver writes its value
// when asked to. An `Expression` is a sum of terms (variable × coefficient) plus a constant; a
// `Constraint` says `expression <relation> 0` with a priority from 1 to 1000, where 1000 is required
// and anything lower is optional: the solver meets every required constraint and, level by level from
// the highest priority down, comes as near as it can to the optional ones. A constraint is a handle
// with identity too: the solver knows it by that identity.
//   Variable x("x");
//   Constraint c = (x * 2 + 10 >= 0);          // required
//   Constraint d = (x == 50) | 250;            // optional, priority 250
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace UIKit::Cassowary {

// The priority of a constraint that must hold.
inline constexpr double required = 1000;

class Variable {
public:
    // Makes a new variable with an empty name.
    Variable();
    explicit Variable(std::string name);

    const std::string& name() const { return data_->name; }
    // Returns the value the solver last wrote (0 before any update).
    double value() const { return data_->value; }
    void setValue(double value) { data_->value = value; }
    // Returns a number that identifies the variable for as long as it lives (compare variables by it:
    // `==` between variables builds a constraint).
    std::uint64_t id() const { return data_->id; }

private:
    struct Data {
        std::string name;
        double value = 0;
        std::uint64_t id = 0;
    };
    std::shared_ptr<Data> data_;
};

struct Term {
    Variable variable;
    double coefficient = 1;
};

struct Expression {
    std::vector<Term> terms;
    double constant = 0;

    Expression() = default;
    Expression(double c) : constant(c) {}             // NOLINT: a number is an expression
    Expression(const Variable& v) : terms{{v, 1}} {}  // NOLINT: so is a variable
    Expression(Term t) : terms{std::move(t)} {}       // NOLINT
    Expression(std::vector<Term> t, double c) : terms(std::move(t)), constant(c) {}
};

// How an expression compares with zero.
enum class RelationalOperator {
    lessThanOrEqual,     // expression <= 0
    equal,               // expression == 0
    greaterThanOrEqual,  // expression >= 0
};

class Constraint {
public:
    // Makes `expression <op> 0` at `priority` (1 to 1000; the solver refuses others).
    Constraint(Expression expression, RelationalOperator op, double priority = required);

    const Expression& expression() const { return data_->expression; }
    RelationalOperator op() const { return data_->op; }
    double priority() const { return data_->priority; }
    bool isRequired() const { return data_->priority >= required; }
    // Returns a number that identifies the constraint for as long as it lives.
    std::uint64_t id() const { return data_->id; }

    friend bool operator==(const Constraint& a, const Constraint& b) { return a.data_ == b.data_; }

private:
    struct Data {
        Expression expression;
        RelationalOperator op;
        double priority;
        std::uint64_t id;
    };
    std::shared_ptr<const Data> data_;
};

// Arithmetic that builds expressions.
Term operator*(const Variable& v, double c);
Term operator*(double c, const Variable& v);
Expression operator*(const Expression& e, double c);
Expression operator+(const Expression& a, const Expression& b);
Expression operator-(const Expression& a, const Expression& b);
Expression operator-(const Expression& e);

// Relations that build required constraints.
Constraint operator==(const Expression& a, const Expression& b);
Constraint operator<=(const Expression& a, const Expression& b);
Constraint operator>=(const Expression& a, const Expression& b);
// Returns the same relation at another priority.
Constraint operator|(const Constraint& c, double priority);

}  // namespace UIKit::Cassowary
