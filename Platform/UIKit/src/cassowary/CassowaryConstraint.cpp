/*
 * Builds the expressions and constraints the solver works on, through operators that return new
 * values and leave their operands unchanged. A comparison moves everything to the left side, so "x
 * <= 10" is stored as x - 10 <= 0.
 */
#include "UIKit/CassowaryConstraint.h"

#include <atomic>

namespace UIKit::Cassowary {

namespace {

// Variables and constraints share this counter. It is atomic, so threads building them at once get
// distinct ids, starting at 1.
std::uint64_t nextId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

}  // namespace

Variable::Variable() : Variable(std::string()) {}

Variable::Variable(std::string name) : data_(std::make_shared<Data>(Data{std::move(name), 0, nextId()})) {}

Constraint::Constraint(Expression expression, RelationalOperator op, double priority)
    : data_(std::make_shared<const Data>(Data{std::move(expression), op, priority, nextId()})) {}

Term operator*(const Variable& v, double c) { return Term{v, c}; }
Term operator*(double c, const Variable& v) { return Term{v, c}; }

Expression operator*(const Expression& e, double c) {
    Expression result = e;
    for (auto& term : result.terms) term.coefficient *= c;
    result.constant *= c;
    return result;
}

Expression operator+(const Expression& a, const Expression& b) {
    Expression result = a;
    // Terms are appended without merging, so x + x keeps two terms for x.
    result.terms.insert(result.terms.end(), b.terms.begin(), b.terms.end());
    result.constant += b.constant;
    return result;
}

Expression operator-(const Expression& e) { return e * -1.0; }
Expression operator-(const Expression& a, const Expression& b) { return a + (-b); }

Constraint operator==(const Expression& a, const Expression& b) { return Constraint(a - b, RelationalOperator::equal); }
Constraint operator<=(const Expression& a, const Expression& b) {
    return Constraint(a - b, RelationalOperator::lessThanOrEqual);
}
Constraint operator>=(const Expression& a, const Expression& b) {
    return Constraint(a - b, RelationalOperator::greaterThanOrEqual);
}
// The result has a new id, so the solver treats it as a different constraint from `c`.
Constraint operator|(const Constraint& c, double priority) { return Constraint(c.expression(), c.op(), priority); }

}  // namespace UIKit::Cassowary
