// The catalogue program: its listing, the pictures of every registered preview, the catalogue screen
// and its command line.
#include "VurizDebugCatalogue/DebugCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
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

// One run of the program's render-all at the smallest scale, shared by the tests that read what it
// wrote: every preview is drawn once in each variant, and each page's own test checks its pictures.
struct CatalogueRenderAllRun {
    TemporaryFolder folder;
    int status = -1;
    std::string errors;
    nlohmann::json manifest;
    std::string index;
};

const CatalogueRenderAllRun& catalogueRenderAll() {
    static const std::unique_ptr<const CatalogueRenderAllRun> run = [] {
        auto r = std::make_unique<CatalogueRenderAllRun>();
        const auto errorFile = r->folder.path / "errors.txt";
        r->status = runProgram("render-all '" + (r->folder.path / "out").string() + "' --scale 0.25", errorFile.string()).status;
        std::ifstream errorStream(errorFile);
        r->errors.assign(std::istreambuf_iterator<char>(errorStream), std::istreambuf_iterator<char>());
        if (std::ifstream manifestFile(r->folder.path / "out" / "catalogue.json"); manifestFile) {
            r->manifest = nlohmann::json::parse(manifestFile, nullptr, false);
        }
        std::ifstream indexFile(r->folder.path / "out" / "index.html");
        r->index.assign(std::istreambuf_iterator<char>(indexFile), std::istreambuf_iterator<char>());
        return r;
    }();
    return *run;
}

TEST(DebugCatalogue, RenderAllWritesEveryPreviewInLightAndDarkWithAnIndex) {
    const auto& run = catalogueRenderAll();
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_TRUE(run.manifest.is_array());
    const auto out = run.folder.path / "out";
    for (const auto& preview : VurizUIPreviews::discoverPreviews()) {
        SCOPED_TRACE(preview.key());
        std::vector<std::string> variants;
        for (const auto& picture : run.manifest) {
            if (picture["key"] != preview.key()) continue;
            variants.push_back(picture["variant"].get<std::string>());
            const auto file = picture["file"].get<std::string>();
            EXPECT_TRUE(fs::exists(out / file)) << file;
            EXPECT_NE(run.index.find("src=\"" + file + "\""), std::string::npos) << file;
        }
        ASSERT_GE(variants.size(), 2u);
        EXPECT_EQ(variants[0], "light");
        EXPECT_EQ(variants[1], "dark");
    }
    for (const auto* shot : {"screen-list.png", "screen-list-dark.png", "screen-search.png", "screen-open.png"}) {
        EXPECT_TRUE(fs::exists(out / shot)) << shot;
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
        {"stretching", [] { return View(VStack({View(Color::red()).frame(std::nullopt, 20), Spacer(),
                                                View(Color::blue()).frame(std::nullopt, 20)})); },
         844, {0, 122, 255, 255}},  // the system blue
        {"taller", [] { return View(Color::red()).frame(std::nullopt, 1200); }, 1200, {255, 59, 48, 255}},  // the system red
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DebugScreenPreviews::DebugScreenPreview preview{.previewName = c.name, .sectionName = "Test",
                                                              .className = "", .getView = c.page, .lastAccessedDate = {}};
        const auto out = folder.path / (std::string(c.name) + ".png");
        renderPreview(preview, {.scale = 1}, out);
        const auto pixels = readPNG(out);
        ASSERT_EQ(pixels.height, c.height);
        EXPECT_EQ(pixels.colorAt(195, c.height - 1), c.bottom);
    }
}

// Every registered preview, today's and each one added later, renders in light and in dark: its
// pictures from the shared render-all run, full width and at least the device's height.
class EveryPreview : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryPreview, RendersInLightAndDark) {
    const auto& run = catalogueRenderAll();
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_TRUE(findPreview(VurizUIPreviews::discoverPreviews(), GetParam()));
    for (const std::string variant : {"light", "dark"}) {
        SCOPED_TRACE(variant);
        const auto picture = std::find_if(run.manifest.begin(), run.manifest.end(), [&](const auto& p) {
            return p["key"] == GetParam() && p["variant"] == variant;
        });
        ASSERT_NE(picture, run.manifest.end());
        const auto pixels = readPNG(run.folder.path / "out" / (*picture)["file"].get<std::string>());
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
