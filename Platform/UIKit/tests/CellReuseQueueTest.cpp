// The reuse queue behind collection and table view cells: pooled cells come back before new ones,
// a registration replaces the one before it, and a nib that makes something else than a cell stops.
#include "UIKit/CellReuseQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "UIKit/UINib.h"
#include "UIKit/UIView.h"
#include "support/TempDir.h"

namespace UIKit {
namespace {

// A cell that counts how often it was prepared for reuse.
class ReuseQueueCell : public UIView {
public:
    explicit ReuseQueueCell(std::string origin) : origin(std::move(origin)) {}
    // The count separates a reused cell from a fresh one: a cell made once, pooled once and handed
    // out again must read exactly 1.
    void prepareForReuse() { ++preparations; }
    // Either "nib" or "class", so a test can tell which registration made the cell it was handed.
    std::string origin;
    int preparations = 0;
};

struct CellReuseQueueTest : testing::Test {
    UIKitTest::TempDir dir;
    std::shared_ptr<Foundation::Bundle> bundle;
    CellReuseQueue<ReuseQueueCell> cells;

    void SetUp() override {
        // The folder is made before the bundle is opened on it; each test gets its own under dir.
        std::filesystem::create_directories(dir.path() / "Cells.bundle");
        bundle = Foundation::Bundle::atPath((dir.path() / "Cells.bundle").string());
        UINib::registerNib("NibCell", bundle, [](const NibOwner&) {
            return std::vector<std::shared_ptr<UIView>>{std::make_shared<ReuseQueueCell>("nib")};
        });
        // Makes a plain UIView, which is not a ReuseQueueCell, for the death test below.
        UINib::registerNib("PlainView", bundle, [](const NibOwner&) {
            return std::vector<std::shared_ptr<UIView>>{std::make_shared<UIView>()};
        });
    }
    void TearDown() override {
        // Nibs are registered through static calls and so outlast the fixture; both are taken back
        // under the same name and bundle.
        UINib::unregisterNib("NibCell", bundle);
        UINib::unregisterNib("PlainView", bundle);
    }
    void registerClass(const std::string& identifier) {
        cells.registerFactory(identifier, [] { return std::make_shared<ReuseQueueCell>("class"); });
    }
};

TEST_F(CellReuseQueueTest, PooledCellsComeBackPreparedBeforeNewOnesAreMade) {
    EXPECT_EQ(cells.dequeue("Row"), nullptr) << "nothing registered";
    registerClass("Row");
    const auto first = cells.dequeue("Row");
    const auto second = cells.dequeue("Row");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    cells.enqueue("Row", first);
    cells.enqueue("Row", second);
    // Pooled cells come back last in, first out: first, then second went in, so second comes out.
    EXPECT_EQ(cells.dequeue("Row"), second) << "the last pooled first";
    EXPECT_EQ(cells.dequeue("Row"), first);
    // One trip through the pool gives one preparation; a count of 2 would mean that making the
    // cell had prepared it too.
    EXPECT_EQ(first->preparations, 1);
    EXPECT_EQ(cells.dequeue("Other"), nullptr) << "pools are kept per identifier";
}

TEST_F(CellReuseQueueTest, ALaterRegistrationReplacesTheEarlierOne) {
    cells.registerNib(UINib::nibWithName("NibCell", bundle), "Row", "ReuseQueueCell");
    ASSERT_TRUE(cells.nib("Row"));
    EXPECT_EQ(cells.dequeue("Row")->origin, "nib");
    registerClass("Row");
    EXPECT_EQ(cells.nib("Row"), nullptr) << "a class registered over a nib forgets the nib";
    EXPECT_EQ(cells.dequeue("Row")->origin, "class");
    // The class registered above must survive this call, so Row still counts as registered.
    cells.registerNib(nullptr, "Row", "ReuseQueueCell");
    EXPECT_TRUE(cells.isRegistered("Row")) << "a null nib registers nothing";
    EXPECT_FALSE(cells.isRegistered("Other"));
}

TEST_F(CellReuseQueueTest, ANibThatMakesNoCellStopsTheProgramWhenACellIsMade) {
    // Registering the wrong nib passes in the test process itself; the failure is expected from
    // the dequeue, where the nib is first asked for a cell.
    cells.registerNib(UINib::nibWithName("PlainView", bundle), "Row", "ReuseQueueCell");
    const auto children = dir.holdChildFolders();
    // The message is matched as a regular expression, hence the escaped parentheses around the
    // identifier.
    EXPECT_DEATH(cells.dequeue("Row"), "invalid nib registered for identifier \\(Row\\).*ReuseQueueCell instance");
}

}  // namespace
}  // namespace UIKit
