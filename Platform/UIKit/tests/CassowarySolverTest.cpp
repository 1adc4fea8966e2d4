/*
 * Exercises a constraint solver through small systems with known answers. Constraints are written
 * as expressions, required unless a priority follows the bar, and the tests cover solving by
 * priority, batches, edit variables, changed constants, removal and refused input. A constraint's
 * constant is that of the form with everything moved to the left, so x == 10 has the constant -10.
 * The last test compares a long run of incremental changes with solvers built from nothing.
 */
#include "UIKit/CassowarySolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace UIKit::Cassowary;

namespace {

// An action that does not throw is recorded as a failure without ending the test, and an exception
// of another type passes through to the test framework.
void expectKind(CassowaryError::Kind kind, const std::function<void()>& action) {
    try {
        action();
        ADD_FAILURE() << "no error thrown";
    } catch (const CassowaryError& e) { EXPECT_EQ(e.kind(), kind) << e.what(); }
}

// Updating writes the solution to the solver's variables, not just to v. That is why tests call
// this for one variable and then read another with value() alone; after a further change it has to
// be called again.
double solved(Solver& s, const Variable& v) {
    s.updateVariables();
    return v.value();
}

TEST(CassowarySolver, RequiredEqualitiesDetermineTheValues) {
    Solver s;
    Variable x("x"), y("y");
    s.addConstraint(x + y == 10);
    // Doubling x gives 6, so x is 3, and the sum of 10 leaves 7 for y.
    s.addConstraint(x * 2 == 6);
    EXPECT_DOUBLE_EQ(solved(s, x), 3);
    EXPECT_DOUBLE_EQ(y.value(), 7);
}

TEST(CassowarySolver, RequiredInequalityBeatsAnOptionalEquality) {
    Solver s;
    Variable x("x");
    s.addConstraint(x >= 10);
    s.addConstraint((x == 5) | 999);
    EXPECT_DOUBLE_EQ(solved(s, x), 10);
    s.addConstraint((x == 40) | 1);  // pulls up, within what the required allows, but loses to 999
    EXPECT_DOUBLE_EQ(solved(s, x), 10);
}

TEST(CassowarySolver, AHigherPriorityWinsOverAnyNumberOfLowerOnes) {
    Solver s;
    Variable x("x");
    s.addConstraint((x == 10) | 251);
    // Twenty constraints at 250 pull towards 100 against a single one at 251. Priorities are
    // compared level by level and not added up, so the single one must win.
    for (int i = 0; i < 20; ++i) s.addConstraint((x == 100) | 250);
    EXPECT_DOUBLE_EQ(solved(s, x), 10);
}

TEST(CassowarySolver, ABatchOfAdditionsEndsAtTheSameSolution) {
    Solver s;
    Variable x("x"), y("y");
    s.beginBatch();
    s.addConstraint((x == 10) | 251);
    for (int i = 0; i < 5; ++i) s.addConstraint((x == 100) | 250);
    s.addConstraint(y == x * 2);
    s.addConstraint((y == 0) | 1);
    s.endBatch();
    EXPECT_DOUBLE_EQ(solved(s, x), 10);
    // y is tied to twice x and follows it to 20; its own wish for 0 has priority 1 and loses.
    EXPECT_DOUBLE_EQ(y.value(), 20);
    s.beginBatch();
    const Constraint floor = (x >= 30);
    s.addConstraint(floor);
    // The constant -40 turns the floor into x - 40 >= 0, so x must end at 40 and not at the
    // original 30.
    s.setConstant(floor, -40);  // an edit inside a batch sees an optimal tableau
    s.endBatch();
    EXPECT_DOUBLE_EQ(solved(s, x), 40);
}

TEST(CassowarySolver, WithinOnePriorityTheSumOfErrorsIsMinimised) {
    Solver s;
    Variable x("x");
    s.addConstraint((x == 10) | 500);
    s.addConstraint((x == 20) | 500);
    s.addConstraint((x == 20) | 500);
    // At 20 the errors add up to 10, from the first constraint alone. At 10 they would be 20 and
    // at 15 they would be 15, so the majority decides and no average is taken.
    EXPECT_DOUBLE_EQ(solved(s, x), 20);
}

TEST(CassowarySolver, InequalitiesBoundAnOptionalTarget) {
    struct Case {
        const char* name;
        double target;
        double expected;
    };
    // The target is met if it lies between 50 and 100; otherwise the result is the nearer bound,
    // 50 for a target of 0 and 100 for 500.
    constexpr Case cases[] = {{"below", 0, 50}, {"inside", 70, 70}, {"above", 500, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Solver s;
        Variable x("x");
        s.addConstraint(x <= 100);
        s.addConstraint(x >= 50);
        s.addConstraint((x == c.target) | 250);
        EXPECT_DOUBLE_EQ(solved(s, x), c.expected);
    }
}

// A segment [left, right] at least 10 long inside [0, 100], its midpoint dragged by an edit
// variable, both ends weakly held where they started.
struct Segment {
    Solver s;
    Variable left{"left"}, mid{"mid"}, right{"right"};
    Segment() {
        s.addConstraint(mid * 2 == left + right);
        s.addConstraint(left + 10 <= right);
        s.addConstraint(right <= 100);
        s.addConstraint(left >= 0);
        s.addConstraint((left == 0) | 1);
        s.addConstraint((right == 100) | 1);
        // At 999 the midpoint outranks the weak wishes of both ends, yet it still gives way to the
        // required bounds.
        s.addEditVariable(mid, 999);
    }
};

TEST(CassowarySolver, SuggestedValuesMoveAnEditVariableWithinTheRequiredBounds) {
    struct Case {
        const char* name;
        double suggested;
        double left, mid, right;
    };
    // A midpoint of 95 with the right end stopped at 100 forces the left end to 90. A midpoint of
    // 2 would need a shorter segment or a negative left end, so it stops at 5 with the ends at 0
    // and 10. The last case repeats the first to show that no trace of the moves between remains.
    constexpr Case cases[] = {
        {"centre", 50, 0, 50, 100},
        {"nearTheTop", 95, 90, 95, 100},
        {"belowWhatFits", 2, 0, 5, 10},
        {"back", 50, 0, 50, 100},
    };
    // One segment serves all the cases, so each suggestion starts from the solution of the one
    // before.
    Segment seg;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seg.s.suggestValue(seg.mid, c.suggested);
        seg.s.updateVariables();
        EXPECT_NEAR(seg.left.value(), c.left, 1e-9);
        EXPECT_NEAR(seg.mid.value(), c.mid, 1e-9);
        EXPECT_NEAR(seg.right.value(), c.right, 1e-9);
    }
}

TEST(CassowarySolver, SetConstantChangesARequiredConstraintInPlace) {
    Solver s;
    Variable x("x"), y("y");
    const Constraint pin = (x == 10);  // x - 10 == 0
    s.addConstraint(pin);
    s.addConstraint(y == x + 5);
    s.addConstraint(y >= 0);
    EXPECT_DOUBLE_EQ(solved(s, y), 15);
    // Now x - 30 == 0, so x becomes 30, and y follows to 35 through the equality that was not
    // touched.
    s.setConstant(pin, -30);
    EXPECT_DOUBLE_EQ(solved(s, x), 30);
    EXPECT_DOUBLE_EQ(y.value(), 35);
    EXPECT_DOUBLE_EQ(s.constantOf(pin), -30);
}

TEST(CassowarySolver, SetConstantOfAnOptionalInequalityPivotsAcrossItsBound) {
    Solver s;
    Variable x("x");
    const Constraint floor = (x >= 10) | 750;  // x - 10 >= 0
    s.addConstraint(floor);
    s.addConstraint((x == 0) | 250);
    EXPECT_DOUBLE_EQ(solved(s, x), 10);
    s.setConstant(floor, 20);  // x + 20 >= 0: the floor falls below the target
    EXPECT_DOUBLE_EQ(solved(s, x), 0);
    // The floor becomes x - 40 >= 0 and rises above the target again, so the solution has crossed
    // the bound in both directions.
    s.setConstant(floor, -40);
    EXPECT_DOUBLE_EQ(solved(s, x), 40);
}

TEST(CassowarySolver, ASetConstantThatBreaksARequiredConstraintIsRefusedAndUndone) {
    Solver s;
    Variable x("x");
    s.addConstraint(x >= 10);
    const Constraint ceiling = (x <= 20);
    s.addConstraint(ceiling);
    s.addConstraint((x == 100) | 500);
    EXPECT_DOUBLE_EQ(solved(s, x), 20);
    // The constant -5 would mean x <= 5, which contradicts x >= 10. The solver must keep the old
    // constant of -20 and the old solution of 20.
    expectKind(CassowaryError::Kind::unsatisfiableConstraint, [&] { s.setConstant(ceiling, -5); });
    EXPECT_DOUBLE_EQ(s.constantOf(ceiling), -20);
    EXPECT_DOUBLE_EQ(solved(s, x), 20);
    // A change to x <= 15 fits the lower bound, which shows that the solver still works after the
    // refusal.
    s.setConstant(ceiling, -15);
    EXPECT_DOUBLE_EQ(solved(s, x), 15);
}

TEST(CassowarySolver, ContradictoryRequiredConstraintsAreReportedAndLeaveTheSolverAsItWas) {
    struct Case {
        const char* name;
        std::function<Constraint(const Variable&, const Variable&)> conflicting;
    };
    const std::vector<Case> cases = {
        {"equalityOnAPinnedVariable", [](const Variable& x, const Variable&) { return x == 5; }},
        {"inequalityThroughAnotherVariable", [](const Variable&, const Variable& y) { return y <= 5; }},
        {"inequalityAgainstALowerBound", [](const Variable& x, const Variable&) { return x <= 9; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Solver s;
        Variable x("x"), y("y");
        s.addConstraint(x >= 10);
        s.addConstraint(y == x);
        s.addConstraint((x == 12) | 500);
        // Kept in a variable so that the refused constraint itself can be looked up afterwards.
        const Constraint bad = c.conflicting(x, y);
        expectKind(CassowaryError::Kind::unsatisfiableConstraint, [&] { s.addConstraint(bad); });
        EXPECT_FALSE(s.hasConstraint(bad));
        EXPECT_EQ(s.constraintCount(), 3u);
        EXPECT_DOUBLE_EQ(solved(s, x), 12);
        EXPECT_DOUBLE_EQ(y.value(), 12);
        // The wish for 12 is optional and gives way, so x drops to 11, still above its floor of
        // 10.
        s.addConstraint(y <= 11);  // a satisfiable one still goes in
        EXPECT_DOUBLE_EQ(solved(s, x), 11);
    }
}

TEST(CassowarySolver, UnsatisfiableMessageNamesTheConstraint) {
    Solver s;
    Variable width("width");
    s.addConstraint(width == 10);
    try {
        s.addConstraint(width == 20);
        FAIL();
    } catch (const CassowaryError& e) {
        EXPECT_NE(std::string(e.what()).find("Unable to satisfy the required constraint"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("width"), std::string::npos);
    }
}

// The repeated equality and the two bounds on y add nothing new, but they agree with what is there
// and must not be taken for a conflict.
TEST(CassowarySolver, RedundantRequiredConstraintsAreAccepted) {
    Solver s;
    Variable x("x"), y("y");
    s.addConstraint(x == 10);
    s.addConstraint(x == 10);
    s.addConstraint(y == x);
    s.addConstraint(y >= 10);
    s.addConstraint(y <= 10);
    EXPECT_DOUBLE_EQ(solved(s, y), 10);
}

TEST(CassowarySolver, RemovingConstraintsHandsTheVariableToTheNextPriority) {
    Solver s;
    Variable x("x");
    const Constraint strong = (x == 10) | 750;
    const Constraint weak = (x == 20) | 250;
    const Constraint bound = (x <= 15);
    s.addConstraint(strong);
    s.addConstraint(weak);
    s.addConstraint(bound);
    EXPECT_DOUBLE_EQ(solved(s, x), 10);
    s.removeConstraint(strong);
    // With the strong wish gone, the weak one pulls towards 20 but stops at the bound of 15. Once
    // the bound goes too, x reaches 20.
    EXPECT_DOUBLE_EQ(solved(s, x), 15);
    s.removeConstraint(bound);
    EXPECT_DOUBLE_EQ(solved(s, x), 20);
    s.removeConstraint(weak);
    EXPECT_EQ(s.constraintCount(), 0u);
    // An empty solver must hold no leftover rows, which would otherwise pile up as constraints
    // come and go.
    EXPECT_EQ(s.rowCount(), 0u);
    // A constraint that was removed can be added again as the same object.
    s.addConstraint(strong);
    EXPECT_DOUBLE_EQ(solved(s, x), 10);
}

TEST(CassowarySolver, EditVariablesComeAndGo) {
    Solver s;
    Variable x("x");
    s.addConstraint((x == 7) | 1);
    s.addEditVariable(x, 500);
    EXPECT_TRUE(s.hasEditVariable(x));
    s.suggestValue(x, 42);
    EXPECT_DOUBLE_EQ(solved(s, x), 42);
    s.removeEditVariable(x);
    EXPECT_FALSE(s.hasEditVariable(x));
    // Once the edit variable is gone, its pull towards 42 goes with it and the weak wish for 7
    // decides again.
    EXPECT_DOUBLE_EQ(solved(s, x), 7);
}

TEST(CassowarySolver, RefusesMisuseWithTheMatchingError) {
    Solver s;
    Variable x("x");
    const Constraint c = (x == 1);
    s.addConstraint(c);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    expectKind(CassowaryError::Kind::duplicateConstraint, [&] { s.addConstraint(c); });
    // Constraints are told apart by identity and not by content: this newly written x == 1 is
    // unknown although an equal one was added.
    expectKind(CassowaryError::Kind::unknownConstraint, [&] { s.removeConstraint(x == 1); });
    expectKind(CassowaryError::Kind::unknownConstraint, [&] { s.setConstant(x == 1, 3); });
    // Priorities of 0, 1001 and NaN are all refused, and an edit variable may not have the
    // required priority.
    expectKind(CassowaryError::Kind::badPriority, [&] { s.addConstraint((x >= 0) | 0); });
    expectKind(CassowaryError::Kind::badPriority, [&] { s.addConstraint((x >= 0) | 1001); });
    expectKind(CassowaryError::Kind::badPriority, [&] { s.addConstraint((x >= 0) | nan); });
    expectKind(CassowaryError::Kind::nonFiniteValue, [&] { s.addConstraint(x >= inf); });
    expectKind(CassowaryError::Kind::nonFiniteValue, [&] { s.setConstant(c, nan); });
    expectKind(CassowaryError::Kind::badPriority, [&] { s.addEditVariable(x, required); });
    expectKind(CassowaryError::Kind::unknownEditVariable, [&] { s.suggestValue(x, 1); });
    expectKind(CassowaryError::Kind::unknownEditVariable, [&] { s.removeEditVariable(x); });
    s.addEditVariable(x, 100);
    expectKind(CassowaryError::Kind::duplicateEditVariable, [&] { s.addEditVariable(x, 200); });
    // After all the refusals the one accepted constraint still holds.
    EXPECT_DOUBLE_EQ(solved(s, x), 1);
}

// A row of boxes, each at least 10 wide with gaps of 5, inside a container whose width is edited;
// each box would like to be 40 wide (priority 250) and the container wants them to fill it exactly.
// Whatever order constraints come and go in, the incremental solution must equal a fresh solve.
TEST(CassowarySolver, IncrementalChangesAgreeWithAFreshSolve) {
    constexpr int count = 12;
    // The fixed seed makes the run repeat the same steps, so a failure can be reproduced.
    std::mt19937 random(7);
    struct Model {
        Solver s;
        Variable width{"width"};
        std::vector<Variable> left, right;
        std::vector<Constraint> preferred;
        std::vector<bool> active;
    };
    const auto build = [](Model& m, const std::vector<bool>& active, double width) {
        m.left.clear();
        m.right.clear();
        for (int i = 0; i < count; ++i) {
            m.left.emplace_back("l" + std::to_string(i));
            m.right.emplace_back("r" + std::to_string(i));
        }
        m.s.addConstraint(m.left[0] == 0);
        for (int i = 0; i < count; ++i) {
            m.s.addConstraint(m.right[i] - m.left[i] >= 10);
            if (i > 0) m.s.addConstraint(m.left[i] == m.right[i - 1] + 5);
            // Stored even for a box whose wish is not active, because a later step has to add or
            // remove this same object.
            m.preferred.push_back((m.right[i] - m.left[i] == 40) | 250);
        }
        m.s.addConstraint((m.right[count - 1] == m.width) | 750);
        m.s.addEditVariable(m.width, 999);
        m.s.suggestValue(m.width, width);
        m.active = active;
        // Added last and in index order, so a fresh model reaches the active set by another route
        // than the incremental one did.
        for (int i = 0; i < count; ++i) {
            if (active[i]) m.s.addConstraint(m.preferred[i]);
        }
    };
    Model incremental;
    // All twelve wishes need 12 * 40 + 11 * 5 = 535, less than the 600 offered; the container at
    // 750 outranks the boxes at 250, so boxes must stretch.
    build(incremental, std::vector<bool>(count, true), 600);
    double width = 600;
    for (int step = 0; step < 60; ++step) {
        const int i = static_cast<int>(random() % count);
        // About one step in three changes the width; the others switch the wish of the box drawn
        // above on or off.
        if (random() % 3 == 0) {
            // Widths run from 100 to 899. The boxes need at least 12 * 10 + 11 * 5 = 175, so
            // smaller widths also test a container that cannot be matched.
            width = 100 + static_cast<double>(random() % 800);
            incremental.s.suggestValue(incremental.width, width);
        } else if (incremental.active[i]) {
            incremental.s.removeConstraint(incremental.preferred[i]);
            incremental.active[i] = false;
        } else {
            incremental.s.addConstraint(incremental.preferred[i]);
            incremental.active[i] = true;
        }
        Model fresh;
        build(fresh, incremental.active, width);
        incremental.s.updateVariables();
        fresh.s.updateVariables();
        SCOPED_TRACE("step " + std::to_string(step));
        // The fixed lower bound makes the last edge unique; box sizes may shift among equals.
        EXPECT_NEAR(incremental.right[count - 1].value(), fresh.right[count - 1].value(), 1e-6);
        for (int b = 0; b < count; ++b) {
            // Box sizes are not compared between the two models, but the required minimum of 10
            // must hold in the incremental one, less a margin for rounding.
            EXPECT_GE(incremental.right[b].value() - incremental.left[b].value(), 10 - 1e-6);
        }
    }
}

}  // namespace
