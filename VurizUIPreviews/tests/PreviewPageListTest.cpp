// The page list against the page files present: a page file left out of the list, or a page its
// file's function does not register, fails here rather than going missing from the catalogue.
#include "VurizUIPreviews/PreviewPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"

namespace VurizUIPreviews {
namespace {

namespace fs = std::filesystem;

struct PageFile {
    std::string stem;
    // The class names the file registers its pages under, in the file's order.
    std::vector<std::string> classNames;
};

// Every source file of the page folders that registers a page, or whose name says it holds pages.
std::vector<PageFile> pageFilesPresent() {
    static const std::regex registration(R"re(registerDebugScreenPreview<[^>]*>\(\s*"(\w+)")re");
    std::vector<PageFile> files;
    std::stringstream folders(VURIZ_PREVIEW_PAGE_FOLDERS);
    for (std::string folder; std::getline(folders, folder, ':');) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.path().extension() != ".cpp") continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            PageFile file{entry.path().stem().string(), {}};
            for (auto it = std::sregex_iterator(text.begin(), text.end(), registration); it != std::sregex_iterator();
                 ++it)
                file.classNames.push_back((*it)[1]);
            if (!file.classNames.empty() || file.stem.find("DebugPreview") != std::string::npos) files.push_back(file);
        }
    }
    return files;
}

TEST(PreviewPageList, NamesEveryPageFilePresentOnce) {
    std::vector<std::string> listed;
    for (const auto& file : previewPageFiles()) listed.emplace_back(file.stem);
    std::vector<std::string> present;
    for (const auto& file : pageFilesPresent()) present.push_back(file.stem);
    std::sort(present.begin(), present.end());
    std::vector<std::string> sortedListed = listed;
    std::sort(sortedListed.begin(), sortedListed.end());
    EXPECT_EQ(std::adjacent_find(sortedListed.begin(), sortedListed.end()), sortedListed.end())
        << "a file listed twice";
    EXPECT_EQ(sortedListed, present);
    EXPECT_EQ(listed.back(), "DemoDebugPreviews");
}

TEST(PreviewPageList, RegistersEveryPageOfEveryFileInListOrder) {
    const auto present = pageFilesPresent();
    std::vector<std::string> expected;
    for (const auto& listed : previewPageFiles()) {
        const auto file =
            std::find_if(present.begin(), present.end(), [&](const auto& f) { return f.stem == listed.stem; });
        ASSERT_NE(file, present.end()) << listed.stem;
        EXPECT_FALSE(file->classNames.empty()) << listed.stem << " registers no page";
        expected.insert(expected.end(), file->classNames.begin(), file->classNames.end());
    }
    std::vector<std::string> registered;
    for (const auto& preview : discoverPreviews()) registered.push_back(preview.className);
    EXPECT_EQ(registered, expected);
}

TEST(PreviewPageList, RegistersOncePerProcess) {
    registerPreviews();
    const auto first = DebugScreenPreviews::registeredPreviewClasses().size();
    registerPreviews();
    EXPECT_EQ(DebugScreenPreviews::registeredPreviewClasses().size(), first);
    EXPECT_EQ(discoverPreviews().size(), first);
}

}  // namespace
}  // namespace VurizUIPreviews
