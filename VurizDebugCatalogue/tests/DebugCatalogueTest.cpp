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
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UIImage.h"
#include "VurizUIPreviews/PreviewPages.h"
#include "TestSupport/StandardOutput.h"
#include "TestSupport/TemporaryFolder.h"

namespace VurizDebugCatalogue {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status;
    std::string output;
};

// Runs the program with `arguments` (shell-quoted by the caller) and collects its standard output;
// its standard error goes to `errors` when given. `environment` ("NAME=value …", shell-quoted) is
// set for the program alone. A program that does not end within a minute is stopped (status 124).
ProgramRun runProgram(const std::string& arguments, const std::string& errors = "/dev/null",
                      const std::string& environment = "") {
    const std::string command =
        environment + " timeout 60 '" + VURIZ_DEBUG_CATALOGUE_PROGRAM + "' " + arguments + " 2>'" + errors + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get())) output.append(buffer.data(), n);
    const int status = pclose(pipe.release());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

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
    TestSupport::TemporaryFolder folder("catalogue");
    const auto out = folder.path() / "hello.png";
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
    TestSupport::TemporaryFolder folder("catalogue");
    const auto errors = folder.path() / "errors.txt";
    EXPECT_EQ(runProgram("list >/dev/full", errors.string()).status, 1);
    std::ifstream errorStream(errors);
    const std::string message((std::istreambuf_iterator<char>(errorStream)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("cannot write to standard output"), std::string::npos) << message;

    // The file-size limit (4 KB) cuts the picture's write short: reported (not the end of the program
    // by SIGXFSZ), and no picture is left, not even an empty one.
    fs::create_directory(folder.path() / "pictures");
    const auto out = folder.path() / "pictures" / "hello.png";
    const std::string command = "prlimit --fsize=4096 -- '" + std::string(VURIZ_DEBUG_CATALOGUE_PROGRAM) +
                                "' render 'hello world' --scale 1 --out '" + out.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_TRUE(fs::is_empty(folder.path() / "pictures"));
}

std::string contents(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A language variable that is not UTF-8 is dropped with a warning, and the catalogue draws as it
// would without it.
TEST(DebugCatalogue, TheProgramRendersWithALanguageVariableThatIsNotUTF8) {
    TestSupport::TemporaryFolder folder("catalogue");
    const auto errors = folder.path() / "errors.txt";
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        SCOPED_TRACE(name);
        const auto out = folder.path() / (std::string(name) + ".png");
        const std::string environment = std::string(name) + "=\"$(printf 'ko_KR\\377\\376.UTF-8')\"";
        EXPECT_EQ(runProgram("screen --scale 1 --out '" + out.string() + "'", errors.string(), environment).status, 0);
        const std::string message = contents(errors);
        EXPECT_NE(message.find("ignoring the locale variable " + std::string(name)), std::string::npos) << message;
        EXPECT_TRUE(contents(out).starts_with("\x89PNG\r\n\x1a\n"));
    }
}

// A named pipe where the picture goes is refused with a message, not written into: nobody may ever
// read it.
TEST(DebugCatalogue, APictureOutputThatIsANamedPipeIsRefused) {
    TestSupport::TemporaryFolder folder("catalogue");
    const auto errors = folder.path() / "errors.txt";
    const auto out = folder.path() / "hello.png";
    ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
    EXPECT_EQ(runProgram("render 'hello world' --scale 1 --out '" + out.string() + "'", errors.string()).status, 1);
    const std::string message = contents(errors);
    EXPECT_NE(message.find("not a regular file or a character device"), std::string::npos) << message;
}

// A reader that went away (a pipe whose reading end is closed) is output that cannot be written:
// exit status 1 with a message, not the end of the program by SIGPIPE. Run in a child process whose
// standard output is such a pipe.
TEST(DebugCatalogueDeathTest, OutputIntoAPipeNobodyReadsFailsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto runMain = [] {
        std::string program = "VurizDebugCatalogue";
        std::string command = "list";
        std::vector<char*> argv = {program.data(), command.data()};
        return catalogueMain(static_cast<int>(argv.size()), argv.data());
    };
    EXPECT_EXIT(TestSupport::exitWithOutputIntoAPipeNobodyReads(runMain), ::testing::ExitedWithCode(1),
                "VurizDebugCatalogue: cannot write to standard output");
}

// A picture goes only where it is asked for and as what its name says: a name that is not a PNG's, or
// whose folder does not exist, is refused with a message, and no folder is made.
TEST(DebugCatalogue, ThePictureOfRenderOrScreenIsAPNGInAnExistingFolder) {
    TestSupport::TemporaryFolder folder("catalogue");
    const auto errors = folder.path() / "errors.txt";
    struct Case {
        const char* name;
        std::string command;
        std::string out;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"renderIntoAMissingFolder", "render 'hello world'", "missing/deeper/hello.png", "No such file or directory"},
        {"renderAsAJPEG", "render 'hello world'", "hello.jpg", "use a .png file name"},
        {"renderWithoutAnExtension", "render 'hello world'", "hello", "use a .png file name"},
        {"screenIntoAMissingFolder", "screen", "missing/screen.png", "No such file or directory"},
        {"screenAsAnSVG", "screen", "screen.svg", "use a .png file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = folder.path() / c.out;
        EXPECT_EQ(runProgram(c.command + " --scale 1 --out '" + out.string() + "'", errors.string()).status, 1);
        std::ifstream errorStream(errors);
        const std::string message((std::istreambuf_iterator<char>(errorStream)), std::istreambuf_iterator<char>());
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_FALSE(fs::exists(folder.path() / "missing"));
        EXPECT_FALSE(fs::exists(out));
    }
    // render-all makes the folder it is given, not the missing ones above it.
    Dispatch::MainQueueTestScope scope;
    EXPECT_THROW(
        renderAll(folder.path() / "missing" / "all", std::vector<DebugScreenPreviews::DebugScreenPreview>{}, 0.25),
        std::runtime_error);
    EXPECT_FALSE(fs::exists(folder.path() / "missing"));
}

// Search text that is not UTF-8 is read as any text is here, its stray bytes as U+FFFD: the text
// layout is never handed bytes it cannot read (it would warn on standard error).
TEST(DebugCatalogue, ASearchThatIsNotUTF8IsDrawnWithReplacementCharacters) {
    TestSupport::TemporaryFolder folder("catalogue");
    const auto errors = folder.path() / "errors.txt";
    const auto out = folder.path() / "search.png";
    EXPECT_EQ(runProgram("screen --scale 1 --search \"$(printf 'de\\377sign\\303')\" --out '" + out.string() + "'",
                         errors.string())
                  .status,
              0);
    std::ifstream errorStream(errors);
    const std::string message((std::istreambuf_iterator<char>(errorStream)), std::istreambuf_iterator<char>());
    EXPECT_EQ(message.find("WARNING"), std::string::npos) << message;
    EXPECT_EQ(message.find("Invalid UTF-8"), std::string::npos) << message;
    EXPECT_EQ(readPNG(out).width, 390);
}

TEST(DebugCatalogue, HelpPrintsTheUsageOnStandardOutput) {
    for (const std::string flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const auto run = runProgram(flag);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.output.starts_with("usage: VurizDebugCatalogue list\n")) << run.output;
    }
}

// render-all on two registered previews (the first and the last, which the catalogue screen's pictures
// pin, visit and open) and two pages of its own between them, at the smallest scale: the pictures, the
// manifest, the index and the catalogue screen's pictures. Every registered page's own pictures are
// drawn by its own test below, so the test shards share that work. In the index each page has an anchor
// that its title links to, each picture keeps its room and loads only when it comes near the window,
// and a page whose right-to-left picture is its light one says so where that picture would be.
TEST(DebugCatalogue, RenderAllWritesEachPreviewInLightAndDarkWithAnIndex) {
    using namespace DeclarativeUI;
    Dispatch::MainQueueTestScope scope;
    TestSupport::TemporaryFolder folder("catalogue");
    const auto all = DebugScreenPreviews::discoverPreviews();
    ASSERT_GE(all.size(), 2u);
    const std::vector<DebugScreenPreviews::DebugScreenPreview> previews = {
        all.front(),
        {.previewName = "Filled",  // the same picture right to left
         .sectionName = "Test",
         .className = "",
         .getView = [] { return View(Color::red()); },
         .lastAccessedDate = {}},
        {.previewName = "Leading",  // its bar moves to the other side
         .sectionName = "Test",
         .className = "",
         .getView = [] { return View(HStack({View(Color::red()).frame(100, 20), Spacer()})); },
         .lastAccessedDate = {}},
        all.back()};
    std::vector<std::size_t> reported;
    renderAll(folder.path(), previews, 0.25, [&](std::size_t done, std::size_t total, const std::string&) {
        EXPECT_EQ(total, 4u * 3 + 7);
        reported.push_back(done);
    });
    EXPECT_EQ(reported.size(), 4u * 3 + 7);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));

    std::ifstream manifestFile(folder.path() / "catalogue.json");
    const auto manifest = nlohmann::json::parse(manifestFile, nullptr, false);
    ASSERT_TRUE(manifest.is_array());
    std::ifstream indexFile(folder.path() / "index.html");
    const std::string index((std::istreambuf_iterator<char>(indexFile)), std::istreambuf_iterator<char>());
    // Readable on a phone: laid out at the device's width, not a desktop's shrunk.
    EXPECT_NE(index.find("<meta name=\"viewport\" content=\"width=device-width"), std::string::npos);
    for (const auto& preview : previews) {
        SCOPED_TRACE(preview.key());
        std::vector<std::string> variants;
        for (const auto& picture : manifest) {
            if (picture["key"] != preview.key()) continue;
            variants.push_back(picture["variant"].get<std::string>());
            const auto file = picture["file"].get<std::string>();
            EXPECT_TRUE(fs::exists(folder.path() / file)) << file;
            EXPECT_NE(index.find("<a href=\"" + file + "\"><img src=\"" + file + "\""), std::string::npos) << file;
        }
        ASSERT_GE(variants.size(), 2u);
        EXPECT_EQ(variants[0], "light");
        EXPECT_EQ(variants[1], "dark");
        EXPECT_NE(index.find("href=\"#section-"), std::string::npos);
    }
    for (const auto* shot : {"screen-list.png", "screen-list-dark.png", "screen-list-rtl.png", "screen-search.png",
                             "screen-open.png", "screen-open-rtl.png"}) {
        EXPECT_TRUE(fs::exists(folder.path() / shot)) << shot;
    }

    const auto filled = index.find("<div class=\"preview\" id=\"page-test-filled\"><h3><a href=\"#page-test-filled\">");
    const auto leading =
        index.find("<div class=\"preview\" id=\"page-test-leading\"><h3><a href=\"#page-test-leading\">");
    ASSERT_NE(filled, std::string::npos) << index;
    ASSERT_NE(leading, std::string::npos) << index;
    const std::string sameLine = "Right to left: the same picture as the light appearance, so it is left out.";
    const auto same = index.find(sameLine, filled);
    EXPECT_TRUE(same != std::string::npos && same < leading) << index;
    const auto leadingEnd = index.find("</div>", leading);
    EXPECT_TRUE(index.find(sameLine, leading) == std::string::npos || index.find(sameLine, leading) > leadingEnd);
    EXPECT_FALSE(fs::exists(folder.path() / "test-filled-rtl.png"));
    EXPECT_NE(index.find("src=\"test-leading-rtl.png\""), std::string::npos);

    // Every picture, the screen's included: its size in points, then lazy loading.
    std::size_t images = 0;
    for (auto at = index.find("<img "); at != std::string::npos; at = index.find("<img ", at + 1)) {
        ++images;
        const std::string tag = index.substr(at, index.find('>', at) - at);
        EXPECT_NE(tag.find(" width=\"390\" height=\""), std::string::npos) << tag;
        EXPECT_NE(tag.find(" loading=\"lazy\""), std::string::npos) << tag;
    }
    EXPECT_EQ(images, manifest.size() + 7);
}

TEST(DebugCatalogue, TheProgramsRenderAllFailsWithAMessageWhereItCannotWrite) {
    TestSupport::TemporaryFolder folder("catalogue");
    const auto file = folder.path() / "a-file";
    std::ofstream(file) << "x";
    const auto errors = folder.path() / "errors.txt";
    EXPECT_EQ(runProgram("render-all '" + file.string() + "' --scale 0.25", errors.string()).status, 1);
    std::ifstream errorStream(errors);
    const std::string message((std::istreambuf_iterator<char>(errorStream)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("VurizDebugCatalogue: "), std::string::npos) << message;
    EXPECT_EQ(runProgram("render-all").status, 2);
}

TEST(DebugCatalogue, TheScreenIsRenderedSearchedAndOpenedOnAPreview) {
    Dispatch::MainQueueTestScope scope;
    TestSupport::TemporaryFolder folder("catalogue");
    renderScreen({.pins = {"XCode Preview"}, .search = "hello"}, {.scale = 1}, folder.path() / "search.png");
    EXPECT_EQ(readPNG(folder.path() / "search.png").width, 390);
    renderScreen({.open = "Hello World"}, {.scale = 1}, folder.path() / "open.png");
    EXPECT_EQ(readPNG(folder.path() / "open.png").height, 844);
    EXPECT_THROW(renderScreen({.open = "No such page"}, {.scale = 1}, folder.path() / "x.png"), std::runtime_error);
}

// A page is drawn at the screen's height, or at its own when taller; a page that stretches fills the
// screen as on the device (its spacer pushes the last row to the bottom).
TEST(DebugCatalogue, APictureIsTheScreensHeightOrThePagesWhenTaller) {
    using namespace DeclarativeUI;
    Dispatch::MainQueueTestScope scope;
    TestSupport::TemporaryFolder folder("catalogue");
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
        const auto out = folder.path() / (std::string(c.name) + ".png");
        renderPreview(preview, {.scale = 1}, out);
        const auto pixels = readPNG(out);
        ASSERT_EQ(pixels.height, c.height);
        EXPECT_EQ(pixels.colorAt(195, c.height - 1), c.bottom);
    }
}

// A page that measures against the screen (a tooltip keeping clear of its edges) sees the screen of
// the device it is drawn for, and a tablet's page sees a tablet.
TEST(DebugCatalogue, APageDrawnForADeviceSeesThatDevicesScreen) {
    using namespace DeclarativeUI;
    Dispatch::MainQueueTestScope scope;
    TestSupport::TemporaryFolder folder("catalogue");
    const DebugScreenPreviews::DebugScreenPreview preview{
        .previewName = "screen",
        .sectionName = "Test",
        .className = "",
        .getView =
            [] {
                const bool pad = UIKit::UIDevice::current().userInterfaceIdiom() == UIKit::UIUserInterfaceIdiom::pad;
                return View(
                    VStack({.spacing = 0}, {View(Color::red()).frame(UIKit::UIScreen::main().bounds().width(), 20),
                                            View(pad ? Color::red() : Color::blue()).frame(40, 20)}));
            },
        .lastAccessedDate = {}};
    const UIKit::UIImagePixels::RGBA8 red{255, 59, 48, 255};
    const double screenWidth = UIKit::UIScreen::main().bounds().width();
    for (const auto& device : devices()) {
        SCOPED_TRACE(device.name);
        const auto out = folder.path() / (device.name + ".png");
        renderPreview(preview, {.device = device, .scale = 1}, out);
        const auto pixels = readPNG(out);
        ASSERT_EQ(pixels.width, static_cast<int>(device.size.width));
        const int top = pixels.height / 2 - 20;  // the page stands in the middle of the screen
        EXPECT_EQ(pixels.colorAt(0, top + 10), red);
        EXPECT_EQ(pixels.colorAt(pixels.width - 1, top + 10), red);
        EXPECT_EQ(pixels.colorAt(pixels.width / 2, top + 30) == red, device.isPad);
    }
    EXPECT_EQ(UIKit::UIScreen::main().bounds().width(), screenWidth);  // as it was once drawn
}

// A page shorter than the screen stands in the middle of it, as the catalogue screen shows a pushed
// preview (the demo pages are one text each).
TEST(DebugCatalogue, APageShorterThanTheScreenIsCentredOnIt) {
    using namespace DeclarativeUI;
    Dispatch::MainQueueTestScope scope;
    TestSupport::TemporaryFolder folder("catalogue");
    const DebugScreenPreviews::DebugScreenPreview preview{.previewName = "short",
                                                          .sectionName = "Test",
                                                          .className = "",
                                                          .getView = [] { return View(Color::red()).frame(100, 20); },
                                                          .lastAccessedDate = {}};
    renderPreview(preview, {.scale = 1}, folder.path() / "short.png");
    const auto pixels = readPNG(folder.path() / "short.png");
    ASSERT_EQ(pixels.height, 844);
    const UIKit::UIImagePixels::RGBA8 red{255, 59, 48, 255};
    EXPECT_EQ(pixels.colorAt(195, 422), red);
    EXPECT_EQ(pixels.colorAt(195, 411), pixels.colorAt(195, 0));  // just above the bar: the screen
    EXPECT_EQ(pixels.colorAt(195, 432), pixels.colorAt(195, 843));
    EXPECT_NE(pixels.colorAt(195, 0), red);
}

// The Tooltip page's long bubble and the bubble above the last circle keep apart on every device, the
// small phone's short screen included, in both directions: no row of the picture holds both.
TEST(DebugCatalogue, TheTooltipPagesBubblesKeepApartOnEveryDevice) {
    Dispatch::MainQueueTestScope scope;
    TestSupport::TemporaryFolder folder("catalogue");
    const auto preview = findPreview(DebugScreenPreviews::discoverPreviews(), "Tooltip");
    ASSERT_TRUE(preview);
    const auto isAboveBubble = [](const UIKit::UIImagePixels::RGBA8& p) {
        return p.red == 0x1C && p.green == 0x49 && p.blue == 0xFF;  // the primary style's colour
    };
    const auto isLongBubble = [](const UIKit::UIImagePixels::RGBA8& p) {
        return p.red > 230 && p.green > 40 && p.green < 160 && p.blue < 80;  // its orange-to-red gradient
    };
    for (const auto& device : devices()) {
        for (const bool rtl : {false, true}) {
            SCOPED_TRACE(device.name + (rtl ? " rtl" : ""));
            const auto out = folder.path() / (device.name + (rtl ? "-rtl.png" : ".png"));
            renderPreview(*preview, {.rightToLeft = rtl, .device = device, .scale = 1}, out);
            const auto pixels = readPNG(out);
            int longRows = 0;
            int sharedRows = 0;
            for (int y = 0; y < pixels.height; ++y) {
                bool above = false;
                bool longOne = false;
                for (int x = 0; x < pixels.width; ++x) {
                    above = above || isAboveBubble(pixels.colorAt(x, y));
                    longOne = longOne || isLongBubble(pixels.colorAt(x, y));
                }
                longRows += longOne;
                sharedRows += above && longOne;
            }
            EXPECT_GT(longRows, 60);  // the long bubble is drawn
            EXPECT_EQ(sharedRows, 0);
        }
    }
}

// Every registered preview, today's and each one added later, renders in light and in dark, full width
// and at least the device's height.
class EveryPreview : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryPreview, RendersInLightAndDark) {
    Dispatch::MainQueueTestScope scope;
    TestSupport::TemporaryFolder folder("catalogue");
    const auto preview = findPreview(DebugScreenPreviews::discoverPreviews(), GetParam());
    ASSERT_TRUE(preview);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const auto out = folder.path() / (dark ? "dark.png" : "light.png");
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
