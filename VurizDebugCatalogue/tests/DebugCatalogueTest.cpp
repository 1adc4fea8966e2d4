// The catalogue program: its listing, the pictures of every registered preview, the catalogue screen
// and its command line.
#include "VurizDebugCatalogue/DebugCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "UIKit/UIImage.h"
#include "VurizUIPreviews/PreviewPages.h"

namespace VurizDebugCatalogue {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status;
    std::string output;
};

// Runs the program with `arguments` (shell-quoted by the caller) and collects its standard output;
// its standard error goes to `errors` when given.
ProgramRun runProgram(const std::string& arguments, const std::string& errors = "/dev/null") {
    const std::string command =
        std::string("'") + VURIZ_DEBUG_CATALOGUE_PROGRAM + "' " + arguments + " 2>'" + errors + "'";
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
    const auto previews = VurizUIPreviews::discoverPreviews();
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
    EXPECT_EQ(
        runProgram("render 'hello world' --dark --device iphone-se --scale 1 --out '" + out.string() + "'").status, 0);
    const auto pixels = readPNG(out);
    EXPECT_EQ(pixels.width, 375);
    EXPECT_EQ(pixels.height, 667);
    EXPECT_EQ(pixels.colorAt(2, 2), (UIKit::UIImagePixels::RGBA8{0, 0, 0, 255}));  // the dark background

    EXPECT_EQ(runProgram("render 'No such page' --out '" + out.string() + "'").status, 1);
    EXPECT_EQ(runProgram("render 'Hello World' --device watch --out '" + out.string() + "'").status, 2);
    EXPECT_EQ(runProgram("render 'Hello World'").status, 2);
    EXPECT_EQ(runProgram("paint").status, 2);
}

TEST(DebugCatalogue, TheProgramReportsOutputItCouldNotWriteAndLeavesNoCutPicture) {
    TemporaryFolder folder;
    const auto errors = folder.path / "errors.txt";
    EXPECT_EQ(runProgram("list >/dev/full", errors.string()).status, 1);
    std::ifstream errorStream(errors);
    const std::string message((std::istreambuf_iterator<char>(errorStream)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("cannot write to standard output"), std::string::npos) << message;

    // The file-size limit (4 KB) cuts the picture's write short: no picture is left, not even an empty one.
    const auto out = folder.path / "pictures" / "hello.png";
    const std::string command = "sh -c \"trap '' XFSZ; ulimit -f 8; exec '" +
                                std::string(VURIZ_DEBUG_CATALOGUE_PROGRAM) +
                                "' render 'hello world' --scale 1 --out '" + out.string() + "'\" 2>/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_TRUE(fs::is_empty(folder.path / "pictures"));
}

TEST(DebugCatalogue, HelpPrintsTheUsageOnStandardOutput) {
    for (const std::string flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const auto run = runProgram(flag);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.output.starts_with("usage: VurizDebugCatalogue list\n")) << run.output;
    }
}

// render-all on two registered previews (the first and the last) at the smallest scale: the pictures,
// the manifest, the index and the catalogue screen's pictures. Every page's own pictures are drawn by
// its own test below, so the test shards share that work.
TEST(DebugCatalogue, RenderAllWritesEachPreviewInLightAndDarkWithAnIndex) {
    Dispatch::MainQueueTestScope scope;
    TemporaryFolder folder;
    const auto all = DebugScreenPreviews::discoverPreviews();
    ASSERT_GE(all.size(), 2u);
    const std::vector<DebugScreenPreviews::DebugScreenPreview> previews = {all.front(), all.back()};
    std::vector<std::size_t> reported;
    renderAll(folder.path, previews, 0.25, [&](std::size_t done, std::size_t total, const std::string&) {
        EXPECT_EQ(total, 2u * 3 + 5);
        reported.push_back(done);
    });
    EXPECT_EQ(reported.size(), 2u * 3 + 5);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));

    std::ifstream manifestFile(folder.path / "catalogue.json");
    const auto manifest = nlohmann::json::parse(manifestFile, nullptr, false);
    ASSERT_TRUE(manifest.is_array());
    std::ifstream indexFile(folder.path / "index.html");
    const std::string index((std::istreambuf_iterator<char>(indexFile)), std::istreambuf_iterator<char>());
    for (const auto& preview : previews) {
        SCOPED_TRACE(preview.key());
        std::vector<std::string> variants;
        for (const auto& picture : manifest) {
            if (picture["key"] != preview.key()) continue;
            variants.push_back(picture["variant"].get<std::string>());
            const auto file = picture["file"].get<std::string>();
            EXPECT_TRUE(fs::exists(folder.path / file)) << file;
            EXPECT_NE(index.find("<a href=\"" + file + "\"><img src=\"" + file + "\""), std::string::npos) << file;
        }
        ASSERT_GE(variants.size(), 2u);
        EXPECT_EQ(variants[0], "light");
        EXPECT_EQ(variants[1], "dark");
        EXPECT_NE(index.find("href=\"#section-"), std::string::npos);
    }
    for (const auto* shot : {"screen-list.png", "screen-list-dark.png", "screen-search.png", "screen-open.png"}) {
        EXPECT_TRUE(fs::exists(folder.path / shot)) << shot;
    }
}

TEST(DebugCatalogue, TheProgramsRenderAllFailsWithAMessageWhereItCannotWrite) {
    TemporaryFolder folder;
    const auto file = folder.path / "a-file";
    std::ofstream(file) << "x";
    const auto errors = folder.path / "errors.txt";
    EXPECT_EQ(runProgram("render-all '" + file.string() + "' --scale 0.25", errors.string()).status, 1);
    std::ifstream errorStream(errors);
    const std::string message((std::istreambuf_iterator<char>(errorStream)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("VurizDebugCatalogue: "), std::string::npos) << message;
    EXPECT_EQ(runProgram("render-all").status, 2);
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

// A page is drawn at the screen's height, or at its own when taller; a page that stretches fills the
// screen as on the device (its spacer pushes the last row to the bottom).
TEST(DebugCatalogue, APictureIsTheScreensHeightOrThePagesWhenTaller) {
    using namespace DeclarativeUI;
    Dispatch::MainQueueTestScope scope;
    TemporaryFolder folder;
    struct Case {
        const char* name;
        std::function<View()> page;
        int height;
        UIKit::UIImagePixels::RGBA8 bottom;  // the colour of the picture's last row
    };
    const std::vector<Case> cases = {
        {"stretching",
         [] {
             return View(VStack(
                 {View(Color::red()).frame(std::nullopt, 20), Spacer(), View(Color::blue()).frame(std::nullopt, 20)}));
         },
         844,
         {0, 122, 255, 255}},  // the system blue
        {"taller",
         [] { return View(Color::red()).frame(std::nullopt, 1200); },
         1200,
         {255, 59, 48, 255}},  // the system red
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DebugScreenPreviews::DebugScreenPreview preview{
            .previewName = c.name, .sectionName = "Test", .className = "", .getView = c.page, .lastAccessedDate = {}};
        const auto out = folder.path / (std::string(c.name) + ".png");
        renderPreview(preview, {.scale = 1}, out);
        const auto pixels = readPNG(out);
        ASSERT_EQ(pixels.height, c.height);
        EXPECT_EQ(pixels.colorAt(195, c.height - 1), c.bottom);
    }
}

// A page shorter than the screen stands in the middle of it, as the catalogue screen shows a pushed
// preview (the demo pages are one text each).
TEST(DebugCatalogue, APageShorterThanTheScreenIsCentredOnIt) {
    using namespace DeclarativeUI;
    Dispatch::MainQueueTestScope scope;
    TemporaryFolder folder;
    const DebugScreenPreviews::DebugScreenPreview preview{.previewName = "short",
                                                          .sectionName = "Test",
                                                          .className = "",
                                                          .getView = [] { return View(Color::red()).frame(100, 20); },
                                                          .lastAccessedDate = {}};
    renderPreview(preview, {.scale = 1}, folder.path / "short.png");
    const auto pixels = readPNG(folder.path / "short.png");
    ASSERT_EQ(pixels.height, 844);
    const UIKit::UIImagePixels::RGBA8 red{255, 59, 48, 255};
    EXPECT_EQ(pixels.colorAt(195, 422), red);
    EXPECT_EQ(pixels.colorAt(195, 411), pixels.colorAt(195, 0));  // just above the bar: the screen
    EXPECT_EQ(pixels.colorAt(195, 432), pixels.colorAt(195, 843));
    EXPECT_NE(pixels.colorAt(195, 0), red);
}

// Every registered preview, today's and each one added later, renders in light and in dark, full width
// and at least the device's height.
class EveryPreview : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryPreview, RendersInLightAndDark) {
    Dispatch::MainQueueTestScope scope;
    TemporaryFolder folder;
    const auto preview = findPreview(DebugScreenPreviews::discoverPreviews(), GetParam());
    ASSERT_TRUE(preview);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const auto out = folder.path / (dark ? "dark.png" : "light.png");
        renderPreview(*preview, {.dark = dark, .scale = 0.25}, out);
        const auto pixels = readPNG(out);
        // A quarter scale: 390 by at least 844 points.
        EXPECT_EQ(pixels.width, 98);
        EXPECT_GE(pixels.height, 211);
    }
}

std::vector<std::string> previewKeys() {
    std::vector<std::string> keys;
    for (const auto& p : VurizUIPreviews::discoverPreviews()) keys.push_back(p.key());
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
