#include "VurizUI/ResourceBundle.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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
    std::string pattern = (std::filesystem::temp_directory_path() / "vurizui-no-bundle-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path empty = pattern;
    EXPECT_DEATH(
        {
            Foundation::ScopedMainBundleOverride guard(Foundation::Bundle::atPath(empty.string()));
            (void)BundleExt::vurizUI();
        },
        "unable to find bundle named VurizUI_VurizUI");
    std::filesystem::remove_all(empty);
}
