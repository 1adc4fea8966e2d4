/*
 * Checks that a write to the shared general pasteboard replaces what was there, resetting it
 * before and after.
 */
#include "UIKit/UIPasteboard.h"

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

TEST(UIPasteboard, WritesReplaceTheItemsAndCountChanges) {
    auto& board = UIPasteboard::general();
    board.resetForTesting();
    EXPECT_FALSE(board.string());
    board.setString("Copied");
    EXPECT_EQ(board.string(), "Copied");
    board.setStrings({"a", "b"});
    EXPECT_EQ(board.string(), "a");
    board.setImage(UIImage());
    EXPECT_FALSE(board.hasStrings());
    board.setString(std::nullopt);
    EXPECT_FALSE(board.image());
    // Four writes since the reset, clearing with nullopt included; reads add nothing.
    EXPECT_EQ(board.changeCount(), 4);
    board.resetForTesting();
}

}  // namespace
