#include "VurizUI/ResourceBundle.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Foundation/Bundle.h"
#include "TestSupport/TemporaryFolder.h"

using namespace VurizUI;

TEST(VurizUIBundle, FoundBesideTheProgramOnceForAllThreads) {
    std::vector<const void*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) threads.emplace_back([&, t] { seen[t] = &BundleExt::vurizUI(); });
    for (auto& thread : threads) thread.join();
    for (const void* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_TRUE(BundleExt::vurizUI().bundlePath().ends_with("/VurizUI_VurizUI.bundle"));
}

TEST(VurizUIBundleDeathTest, MissingBundleStopsWithTheExactMessage) {
    // A fresh process, so the bundle has not been found yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TestSupport::TemporaryFolder empty("vurizui-no-bundle");
    // The child re-runs this test and dies without removing its own folder: it makes it in this one.
    const auto children = empty.holdChildFolders();
    EXPECT_DEATH(
        {
            Foundation::ScopedMainBundleOverride guard(Foundation::Bundle::atPath(empty.pathString()));
            (void)BundleExt::vurizUI();
        },
        "unable to find bundle named VurizUI_VurizUI");
}
