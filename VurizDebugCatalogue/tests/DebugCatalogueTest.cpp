// The catalogue program: its listing, the pictures of every registered preview, the catalogue screen
// and its command line.
#include "VurizDebugCatalogue/DebugCatalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "Dispatch/MainQueue.h"
#include "UIKit/UIImage.h"

namespace VurizDebugCatalogue {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status;
    std::string output;
};

// Runs the program with `arguments` (shell-quoted by the caller) and collects its standard output.
ProgramRun runProgram(const std::string& arguments) {
    const std::string command = std::string("'") + VURIZ_DEBUG_CATALOGUE_PROGRAM + "' " + arguments + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get())) output.append(buffer.data(), n);
    const int status = pclose(pipe.release());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "catalogue-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
    fs::path path;
};

UIKit::UIImagePixels readPNG(const fs::path& file) {
    const auto image = UIKit::UIImage::contentsOfFile(file.string());
    EXPECT_TRUE(image) << file;
    return image && image->pixels() ? *image->pixels() : UIKit::UIImagePixels{};
}

TEST(DebugCatalogue, TheProgramListsEveryRegisteredPreview) {
    const auto run = runProgram("list");
    ASSERT_EQ(run.status, 0);
    const auto listed = nlohmann::json::parse(run.output);
    const auto previews = DebugScreenPreviews::discoverPreviews();
    ASSERT_EQ(listed.size(), previews.size());
    for (std::size_t i = 0; i < previews.size(); ++i) {
        EXPECT_EQ(listed[i]["name"], previews[i].previewName);
        EXPECT_EQ(listed[i]["section"], previews[i].sectionName);
        EXPECT_EQ(listed[i]["key"], previews[i].key());
        EXPECT_EQ(listed[i]["className"], previews[i].className);
    }
    // The kit's pages are linked in, beside the catalogue's own.
    EXPECT_TRUE(findPreview(previews, "design system - list"));
    EXPECT_TRUE(findPreview(previews, "Demo_Hello World"));
}

TEST(DebugCatalogue, TheProgramRendersOnePreviewAndRefusesUnknownNamesAndOptions) {
    TemporaryFolder folder;
    const auto out = folder.path / "hello.png";
    EXPECT_EQ(runProgram("render 'hello world' --dark --device iphone-se --scale 1 --out '" + out.string() + "'").status, 0);
    const auto pixels = readPNG(out);
    EXPECT_EQ(pixels.width, 375);
    EXPECT_EQ(pixels.height, 667);
    EXPECT_EQ(pixels.colorAt(2, 2), (UIKit::UIImagePixels::RGBA8{0, 0, 0, 255}));  // the dark background

    EXPECT_EQ(runProgram("render 'No such page' --out '" + out.string() + "'").status, 1);
    EXPECT_EQ(runProgram("render 'Hello World' --device watch --out '" + out.string() + "'").status, 2);
    EXPECT_EQ(runProgram("render 'Hello World'").status, 2);
    EXPECT_EQ(runProgram("paint").status, 2);
}

TEST(DebugCatalogue, RenderAllWritesEveryPreviewInLightAndDarkWithAnIndex) {
    TemporaryFolder folder;
    ASSERT_EQ(runProgram("render-all '" + folder.path.string() + "' --scale 0.25").status, 0);
    std::ifstream manifestFile(folder.path / "catalogue.json");
    const auto manifest = nlohmann::json::parse(manifestFile);
    std::ifstream indexFile(folder.path / "index.html");
    const std::string index((std::istreambuf_iterator<char>(indexFile)), std::istreambuf_iterator<char>());
    for (const auto& preview : DebugScreenPreviews::discoverPreviews()) {
        SCOPED_TRACE(preview.key());
        std::vector<std::string> variants;
        for (const auto& picture : manifest) {
            if (picture["key"] != preview.key()) continue;
            variants.push_back(picture["variant"].get<std::string>());
            const auto file = picture["file"].get<std::string>();
            EXPECT_TRUE(fs::exists(folder.path / file)) << file;
            EXPECT_NE(index.find("src=\"" + file + "\""), std::string::npos) << file;
        }
        ASSERT_GE(variants.size(), 2u);
        EXPECT_EQ(variants[0], "light");
        EXPECT_EQ(variants[1], "dark");
    }
    for (const auto* shot : {"screen-list.png", "screen-list-dark.png", "screen-search.png", "screen-open.png"}) {
        EXPECT_TRUE(fs::exists(folder.path / shot)) << shot;
    }
}

TEST(DebugCatalogue, TheScreenIsRenderedSearchedAndOpenedOnAPreview) {
    Dispatch::MainQueueTestScope scope;
    TemporaryFolder folder;
    renderScreen({.pins = {"XCode Preview"}, .search = "hello"}, {.scale = 1}, folder.path / "search.png");
    EXPECT_EQ(readPNG(folder.path / "search.png").width, 390);
    renderScreen({.open = "Hello World"}, {.scale = 1}, folder.path / "open.png");
    EXPECT_EQ(readPNG(folder.path / "open.png").height, 844);
    EXPECT_THROW(renderScreen({.open = "No such page"}, {.scale = 1}, folder.path / "x.png"), std::runtime_error);
}

// Every registered preview, today's and each one added later, renders in light and in dark.
class EveryPreview : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryPreview, RendersInLightAndDark) {
    Dispatch::MainQueueTestScope scope;
    TemporaryFolder folder;
    const auto preview = findPreview(DebugScreenPreviews::discoverPreviews(), GetParam());
    ASSERT_TRUE(preview);
    for (const bool dark : {false, true}) {
        const auto out = folder.path / (dark ? "dark.png" : "light.png");
        // Half scale: the sanitized build blurs shadows slowly, and any size shows a failure.
        ASSERT_NO_THROW(renderPreview(*preview, {.dark = dark, .scale = 0.5}, out));
        const auto pixels = readPNG(out);
        EXPECT_EQ(pixels.width, 195);
        EXPECT_GE(pixels.height, 422);
    }
}

std::vector<std::string> previewKeys() {
    std::vector<std::string> keys;
    for (const auto& p : DebugScreenPreviews::discoverPreviews()) keys.push_back(p.key());
    return keys;
}

INSTANTIATE_TEST_SUITE_P(Registered, EveryPreview, ::testing::ValuesIn(previewKeys()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace VurizDebugCatalogue
