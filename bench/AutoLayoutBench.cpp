// Lays out a UIKit tree of 200 views held by 600 constraints: 20 cards stacked down a screen, each
// with 9 text-like rows of intrinsic size stacked inside it. Reports one layout pass after an edit
// (a constant that moves every card below it; the screen's width, which resizes every card and
// row), and the first layout of a freshly built tree (every constraint added to the solver).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "UIKit/CassowarySolver.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIView.h"

using namespace UIKit;

namespace {

// A leaf view that reports a fixed intrinsic size, standing in for text without measuring any. It
// turns off autoresizing translation so that only the constraints and this size place it.
class Row : public UIView {
public:
    explicit Row(CGSize size) : size_(size) { setTranslatesAutoresizingMaskIntoConstraints(false); }
    CGSize intrinsicContentSize() const override { return size_; }

private:
    CGSize size_;
};

constexpr int cardCount = 20;
constexpr int rowsPerCard = 9;

// Builds, activates and lays out the whole tree in its constructor, so a new Screen is already
// settled. The root keeps its frame and is not counted in views.
struct Screen {
    std::shared_ptr<UIView> root = std::make_shared<UIView>(CGRect(0, 0, 375, 4000));
    std::shared_ptr<NSLayoutConstraint> firstCardTop;
    int views = 0;
    int constraints = 0;

    Screen() {
        std::vector<std::shared_ptr<NSLayoutConstraint>> all;
        std::shared_ptr<UIView> previous;
        for (int c = 0; c < cardCount; ++c) {
            auto card = std::make_shared<UIView>();
            card->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(card);
            all.push_back(card->leadingAnchor().constraint(root->leadingAnchor(), 16));
            all.push_back(card->trailingAnchor().constraint(root->trailingAnchor(), -16));
            // Each card hangs from the one above, so the first card's top constant shifts the
            // whole stack.
            all.push_back(previous ? card->topAnchor().constraint(previous->bottomAnchor(), 12)
                                   : card->topAnchor().constraint(root->topAnchor(), 8));
            // Must directly follow the push of the top constraint, since it takes the last
            // element.
            if (!previous) firstCardTop = all.back();
            std::shared_ptr<UIView> above;
            for (int r = 0; r < rowsPerCard; ++r) {
                // Widths run from 80 to 216 and heights from 14 to 20, so neighbouring rows
                // differ.
                auto row = std::make_shared<Row>(CGSize{80.0 + 17 * ((c + r) % 9), 14.0 + 2 * (r % 4)});
                card->addSubview(row);
                all.push_back(row->leadingAnchor().constraint(card->leadingAnchor(), 12));
                all.push_back(above ? row->topAnchor().constraint(above->bottomAnchor(), 4)
                                    : row->topAnchor().constraint(card->topAnchor(), 12));
                // Rows but the last only get a trailing limit, which leaves them free to keep
                // their intrinsic width. The last row instead fixes the card's bottom, which gives
                // the card its height: 12 + 150 of rows + 8 gaps of 4 + 12 = 206.
                all.push_back(r + 1 < rowsPerCard
                                  ? row->trailingAnchor().constraintLessThanOrEqualTo(card->trailingAnchor(), -12)
                                  : card->bottomAnchor().constraint(row->bottomAnchor(), 12));
                above = row;
                ++views;
            }
            previous = card;
            ++views;
        }
        // Three constraints per card and three per row: 20 * (3 + 9 * 3) = 600.
        constraints = static_cast<int>(all.size());
        NSLayoutConstraint::activate(all);
        root->layoutIfNeeded();
    }
};

void BM_LayoutAfterConstantEdit(benchmark::State& state) {
    // Declared before the screen so that it outlives the tree.
    Dispatch::MainQueueTestScope scope;
    Screen screen;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        // The tree is built with 8 and the first pass sets 24, so every pass has a real change to
        // solve.
        screen.firstCardTop->setConstant(flip ? 24 : 8);
        screen.root->layoutIfNeeded();
        benchmark::DoNotOptimize(screen.root->subviews().back()->frame());
    }
    // Runs the queued work after the loop, outside the measured time.
    scope.queue().runUntilIdle();
    state.counters["views"] = screen.views;
    state.counters["constraints"] = screen.constraints;
}
BENCHMARK(BM_LayoutAfterConstantEdit)->Unit(benchmark::kMicrosecond);

void BM_LayoutAfterScreenResize(benchmark::State& state) {
    Dispatch::MainQueueTestScope scope;
    Screen screen;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        // Starts with 414 because the tree was built at 375; card width alternates between 382 and
        // 343.
        screen.root->setFrame(CGRect(0, 0, flip ? 414 : 375, 4000));
        screen.root->layoutIfNeeded();
        benchmark::DoNotOptimize(screen.root->subviews().back()->frame());
    }
    scope.queue().runUntilIdle();
}
BENCHMARK(BM_LayoutAfterScreenResize)->Unit(benchmark::kMicrosecond);

void BM_FirstLayoutOfANewTree(benchmark::State& state) {
    Dispatch::MainQueueTestScope scope;
    for (auto _ : state) {
        // Building, activating and the first layout all happen in this constructor, and the tree's
        // destruction at the end of the iteration is timed too.
        Screen screen;
        benchmark::DoNotOptimize(screen.root->subviews().back()->frame());
    }
    scope.queue().runUntilIdle();
}
BENCHMARK(BM_FirstLayoutOfANewTree)->Unit(benchmark::kMillisecond);

}  // namespace
