#include "VurizDebugCatalogue/DebugCatalogue.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "DebugScreenPreviews/DebugScreenPreviewView.h"
#include "DebugScreenPreviews/DebugScreenPreviewViewModel.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/Queue.h"
#include "Foundation/FileManager.h"
#include "ImageCache/ImageManager.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UIImage.h"
#include "VurizFoundation/MockAppDefaults.h"

namespace VurizDebugCatalogue {

using DebugScreenPreviews::DebugScreenPreview;
using namespace DeclarativeUI;

namespace {

// The tallest picture of one preview, in points; longer pages are cut there.
constexpr CGFloat kMaximumHeight = 6000;

// A queue that never runs its work: image loads handed to it never start, so nothing is downloaded.
class HeldQueue final : public Dispatch::Queue {
public:
    HeldQueue() : Queue("VurizDebugCatalogue.offline", Dispatch::Scheduler::system()) {}
    void async(Work) override {}
    using Queue::async;

protected:
    void syncImpl(const Work&) override { throw std::runtime_error("the catalogue runs no image loads"); }
};

void goOffline() {
    static const bool done = [] {
        ImageCache::ImageManager::setSharedForTesting(
            ImageCache::ImageManager::make({.workQueue = std::make_shared<HeldQueue>()}));
        return true;
    }();
    (void)done;
}

Color screenBackground() { return Color::adaptive(Color::white(), Color::black()); }

// Gives the main screen (and the device) the size and kind of the device a picture is drawn for,
// while it is drawn: views that measure against the screen (a tooltip keeping clear of its edges)
// measure against that device's.
class DeviceScope {
public:
    explicit DeviceScope(const Device& device) : bounds_({0, 0, device.size.width, device.size.height}) {
        if (device.isPad) idiom_.emplace(UIKit::UIUserInterfaceIdiom::pad);
    }

private:
    UIKit::ScopedMainScreenBounds bounds_;
    std::optional<UIKit::ScopedUserInterfaceIdiom> idiom_;
};

EnvironmentValues environmentFor(const RenderSettings& settings) {
    EnvironmentValues environment;
    environment.colorScheme = settings.dark ? ColorScheme::dark : ColorScheme::light;
    environment.layoutDirection = settings.rightToLeft ? LayoutDirection::rightToLeft : LayoutDirection::leftToRight;
    // Pages that draw a picture of their own draw it at the pixels per point the page is drawn at.
    environment.displayScale = settings.scale;
    return environment;
}

// Runs the lifecycle work the views queued (appearances, state changes) and evaluates again, a few
// rounds at most: animations and timers may keep queueing work for ever.
void settle(ViewHost& host) {
    auto& queue = *Dispatch::MainQueue::shared();
    for (int round = 0; round < 8; ++round) {
        const bool ran = queue.drain() > 0;
        const bool changed = host.needsUpdate();
        if (changed) host.update();
        if (!ran && !changed) break;
    }
}

// Writes an output file whole or not at all: under a temporary name, renamed when complete.
void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    if (const std::error_code error = Foundation::FileManager::defaultManager().writeOutputFile(bytes, path.string())) {
        throw std::runtime_error("cannot write " + path.string() + ": " + error.message());
    }
}

// Refuses, before any drawing, a picture file whose name says it is not a PNG. Its folder is not made
// here: a name whose folder is missing fails when the picture is written.
void requirePNGName(const std::filesystem::path& out) {
    if (out.extension() != ".png")
        throw std::runtime_error("cannot render to " + out.string() + ": use a .png file name");
}

void writePNG(const ViewHost& host, const std::filesystem::path& out, double scale) {
    renderToFile(host, out, ImageFormat::png, {.scale = scale, .background = screenBackground()});
}

void writePNG(const UIKit::UIImagePixels& pixels, double scale, const std::filesystem::path& out) {
    const auto data = UIKit::UIImage(pixels, scale).pngData();
    if (!data) throw std::runtime_error("cannot encode " + out.string());
    writeFile(out, std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

std::unique_ptr<ViewHost> previewHost(const DebugScreenPreview& preview, const RenderSettings& settings) {
    const CGSize size = settings.device.size;
    View root = AnyView(preview.getView())
                    .frame(FlexibleFrame{.minWidth = size.width,
                                         .maxWidth = size.width,
                                         .minHeight = size.height,
                                         .maxHeight = kMaximumHeight,
                                         .alignment = Alignment::center()})
                    .background(screenBackground());
    auto host = std::make_unique<ViewHost>(
        root, ViewHost::Options{.proposal = {size.width, std::nullopt}, .environment = environmentFor(settings)});
    settle(*host);
    // A page shorter than the screen stands in its middle, as the catalogue screen shows it.
    // The first pass finds the page's height: the screen's, or its natural height when that is
    // taller. Offered that height, a page that stretches (a spacer pushing its last row down, a
    // background filling the screen) fills it as it does on the device.
    host->setProposal({size.width, host->size().height});
    settle(*host);
    return host;
}

std::string slug(std::string_view text) {
    std::string out;
    for (unsigned char c : DebugScreenPreviews::lowercased(text)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (plain || c >= 0x80) {
            out += static_cast<char>(c);
        } else if (!out.empty() && out.back() != '-') {
            out += '-';
        }
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out.empty() ? "preview" : out;
}

std::string html(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

void writeText(const std::filesystem::path& path, const std::string& text) { writeFile(path, text); }

DebugScreenPreview require(const std::vector<DebugScreenPreview>& previews, std::string_view name) {
    auto found = findPreview(previews, name);
    if (!found)
        throw std::runtime_error("no preview named \"" + std::string(name) + "\" (see: VurizDebugCatalogue list)");
    return *found;
}

// Returns the word (three letters or more, lower-cased) found in the most titles and sections, so
// that a search for it finds several previews; the first such word on a tie.
std::string commonestWord(const std::vector<DebugScreenPreview>& previews) {
    std::vector<std::pair<std::string, int>> counts;
    for (const auto& p : previews) {
        std::vector<std::string> seen;
        for (const auto* text : {&p.previewName, &p.sectionName}) {
            std::string word;
            const std::string lower = DebugScreenPreviews::lowercased(*text) + " ";
            for (char c : lower) {
                if (std::isalnum(static_cast<unsigned char>(c))) {
                    word += c;
                    continue;
                }
                if (word.size() >= 3 && std::find(seen.begin(), seen.end(), word) == seen.end()) seen.push_back(word);
                word.clear();
            }
        }
        for (const auto& w : seen) {
            auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == w; });
            if (it == counts.end()) {
                counts.emplace_back(w, 1);
            } else {
                ++it->second;
            }
        }
    }
    auto best = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    return best == counts.end() ? std::string("a") : best->first;
}

}  // namespace

const std::vector<Device>& devices() {
    static const std::vector<Device> all = {
        {"iphone", {390, 844}},
        {"iphone-se", {375, 667}},
        {"iphone-pro-max", {430, 932}},
        {"ipad", {820, 1180}, true},
    };
    return all;
}

std::optional<Device> deviceNamed(std::string_view name) {
    for (const auto& d : devices()) {
        if (d.name == name) return d;
    }
    return std::nullopt;
}

std::string listJSON(const std::vector<DebugScreenPreview>& previews) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& p : previews) {
        list.push_back(
            {{"name", p.previewName}, {"section", p.sectionName}, {"key", p.key()}, {"className", p.className}});
    }
    return list.dump(2);
}

std::optional<DebugScreenPreview> findPreview(const std::vector<DebugScreenPreview>& previews, std::string_view name) {
    for (const auto& p : previews) {
        if (p.key() == name) return p;
    }
    for (const auto& p : previews) {
        if (DebugScreenPreviews::equalsIgnoringCase(p.previewName, name)) return p;
    }
    return std::nullopt;
}

void renderPreview(const DebugScreenPreview& preview, const RenderSettings& settings,
                   const std::filesystem::path& out) {
    requirePNGName(out);
    goOffline();
    const DeviceScope device(settings.device);
    const auto host = previewHost(preview, settings);
    writePNG(*host, out, settings.scale);
}

void renderScreen(const ScreenScript& script, const RenderSettings& settings, const std::filesystem::path& out) {
    requirePNGName(out);
    goOffline();
    const DeviceScope device(settings.device);
    namespace Id = DebugScreenPreviews::DebugPreviewsAccessibilityIdentifier;
    const auto previews = DebugScreenPreviews::discoverPreviews();
    // Pins and recents of this run only: the picture does not depend on earlier runs.
    auto defaults = std::make_shared<VurizFoundation::MockAppDefaults>();
    ViewHost host(DebugScreenPreviews::DebugScreenPreviewView(std::nullopt, false, true, defaults),
                  ViewHost::Options{.proposal = {settings.device.size.width, settings.device.size.height},
                                    .environment = environmentFor(settings)});
    settle(host);

    // Taps a control like a finger: a row near its trailing edge (its pin sits at the leading one).
    auto tap = [&host](const std::string& identifier, bool isRow) {
        const auto ref = host.root().findIdentifier(identifier);
        const auto frame = ref ? ref->frame() : std::nullopt;
        if (!frame) throw std::runtime_error("\"" + identifier + "\" is not on the catalogue screen");
        const CGPoint point =
            isRow ? CGPoint{frame->maxX() - 40, frame->midY()} : CGPoint{frame->midX(), frame->midY()};
        if (!host.tap(point)) throw std::runtime_error("nothing to tap at \"" + identifier + "\"");
        settle(host);
    };
    for (const auto& name : script.pins) tap(Id::pinButton(require(previews, name).key(), Id::RowList::catalog), false);
    for (const auto& name : script.visits) {
        tap(Id::item(require(previews, name).key(), Id::RowList::catalog), true);
        const auto back = host.root().findText("Back");
        if (!back) throw std::runtime_error("the preview was not opened");
        host.tap({back->frame()->midX(), back->frame()->midY()});
        settle(host);
    }
    if (script.search) {
        const auto field = host.root().find(
            [](const ViewRef& r) { return r.modifier<DebugScreenPreviews::DebugSearchFieldModifier>() != nullptr; });
        if (!field) throw std::runtime_error("the catalogue screen has no search field");
        field->modifier<DebugScreenPreviews::DebugSearchFieldModifier>()->text.set(*script.search);
        settle(host);
    }
    if (script.open) tap(Id::item(require(previews, *script.open).key(), Id::RowList::catalog), true);
    writePNG(host, out, settings.scale);
}

std::vector<RenderedPicture> renderAll(const std::filesystem::path& folder, double scale,
                                       const RenderProgress& progress) {
    return renderAll(folder, DebugScreenPreviews::discoverPreviews(), scale, progress);
}

std::vector<RenderedPicture> renderAll(const std::filesystem::path& folder,
                                       const std::vector<DebugScreenPreview>& previews, double scale,
                                       const RenderProgress& progress) {
    goOffline();
    // The folder itself, not missing folders above it: a mistyped path makes nothing new elsewhere.
    std::error_code folderError;
    std::filesystem::create_directory(folder, folderError);
    if (folderError)
        throw std::runtime_error("cannot make the folder " + folder.string() + ": " + folderError.message());

    // The catalogue screen itself: the list (light, dark, right to left), a search, and a preview opened
    // from it (left to right and right to left, where the back button's chevron turns round).
    struct Shot {
        std::string file, caption;
        ScreenScript script;
        bool dark = false;
        bool rightToLeft = false;
    };
    std::vector<Shot> shots = {{"screen-list.png", "The catalogue", {}},
                               {"screen-list-dark.png", "The catalogue, dark", {}, true},
                               {"screen-list-rtl.png", "The catalogue, right to left", {}, false, true}};
    if (!previews.empty()) {
        const auto& first = previews.front();
        const auto& last = previews.back();
        const std::string word = commonestWord(previews);
        shots.push_back({"screen-pinned-recents.png",
                         "Pinned \"" + first.previewName + "\", visited \"" + last.previewName + "\"",
                         {.pins = {first.key()}, .visits = {last.key()}}});
        shots.push_back({"screen-search.png", "Searching \"" + word + "\"", {.search = word}});
        const std::string opened = "\"" + last.previewName + "\" opened from the list";
        shots.push_back({"screen-open.png", opened, {.open = last.key()}});
        shots.push_back({"screen-open-rtl.png", opened + ", right to left", {.open = last.key()}, false, true});
    }

    // Three drawings a preview (light, dark, right to left) and one a screen shot.
    const std::size_t total = previews.size() * 3 + shots.size();
    std::size_t done = 0;
    auto report = [&](const std::string& file) {
        ++done;
        if (progress) progress(done, total, file);
    };

    // An image tag that keeps the picture's room (in points) before it loads, and loads it only when it
    // comes near the window: the index shows hundreds of large pictures.
    auto image = [](const std::string& file, const std::string& caption, CGSize size) {
        return "<figure><a href=\"" + html(file) + "\"><img src=\"" + html(file) + "\" width=\"" +
               std::to_string(std::lround(size.width)) + "\" height=\"" + std::to_string(std::lround(size.height)) +
               "\" loading=\"lazy\" alt=\"" + html(caption) + "\"></a><figcaption>" + html(caption) +
               "</figcaption></figure>\n";
    };

    std::vector<RenderedPicture> pictures;
    std::map<std::string, int> usedNames;
    // Per file: the page's own name (its anchor in the index) and the picture's size in points.
    std::map<std::string, std::string> pageOfFile;
    std::map<std::string, CGSize> sizeOfFile;
    // Pages whose right-to-left picture is the light one, and so not written.
    std::set<std::string> sameRightToLeft;
    for (const auto& preview : previews) {
        std::string stem = slug(preview.key());
        if (const int n = usedNames[stem]++; n > 0) stem += "-" + std::to_string(n + 1);
        auto draw = [&](const RenderSettings& settings) {
            const DeviceScope device(settings.device);
            return renderToPixels(*previewHost(preview, settings), {.scale = scale, .background = screenBackground()});
        };
        auto add = [&](const std::string& variant, const UIKit::UIImagePixels& pixels) {
            const std::string file = stem + "-" + variant + ".png";
            writePNG(pixels, scale, folder / file);
            pictures.push_back({preview.key(), preview.sectionName, preview.previewName, variant, file});
            pageOfFile[file] = stem;
            // Drawn at the default device's width; the height is the page's.
            sizeOfFile[file] = {RenderSettings{}.device.size.width, pixels.height / scale};
            return file;
        };
        try {
            const auto light = draw({.scale = scale});
            report(add("light", light));
            report(add("dark", draw({.dark = true, .scale = scale})));
            // Right to left only where it changes the picture.
            const auto rtl = draw({.rightToLeft = true, .scale = scale});
            const bool differs = rtl.width != light.width || rtl.height != light.height || rtl.argb != light.argb;
            if (!differs) sameRightToLeft.insert(stem);
            report(differs ? add("rtl", rtl) : stem + " (right to left: the same picture)");
        } catch (const std::exception& error) {
            // The failure names the page that failed.
            throw std::runtime_error("\"" + preview.key() + "\": " + error.what());
        }
    }

    std::string screenFigures;
    for (const auto& shot : shots) {
        const RenderSettings settings{.dark = shot.dark, .rightToLeft = shot.rightToLeft, .scale = scale};
        renderScreen(shot.script, settings, folder / shot.file);
        report(shot.file);
        screenFigures += image(shot.file, shot.caption, settings.device.size);
    }

    // Sections in name order, as the catalogue lists them; previews in registration order within each.
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const RenderedPicture& a, const RenderedPicture& b) { return a.section < b.section; });
    static const std::map<std::string, std::string> variantNames = {
        {"light", "light appearance"}, {"dark", "dark appearance"}, {"rtl", "right to left"}};
    nlohmann::ordered_json manifest = nlohmann::ordered_json::array();
    std::string body;
    std::string contents;
    std::string section;
    std::string page;
    auto closePage = [&] {
        if (page.empty()) return;
        if (sameRightToLeft.contains(page)) {
            body +=
                "<p class=\"same\">Right to left: the same picture as the light appearance, so it is left "
                "out.</p>\n";
        }
        body += "</div>\n";
        page.clear();
    };
    for (const auto& picture : pictures) {
        manifest.push_back({{"key", picture.key},
                            {"section", picture.section},
                            {"name", picture.title},
                            {"variant", picture.variant},
                            {"file", picture.file}});
        if (picture.section != section) {
            closePage();
            section = picture.section;
            const std::string anchor = "section-" + slug(section);
            contents += "<li><a href=\"#" + anchor + "\">" + html(section) + "</a></li>";
            body += "<h2 id=\"" + anchor + "\">" + html(section) + "</h2>\n";
        }
        if (const std::string& own = pageOfFile.at(picture.file); own != page) {
            closePage();
            page = own;
            // Each page can be linked to: its heading links to its own anchor.
            const std::string anchor = "page-" + page;
            body += "<div class=\"preview\" id=\"" + html(anchor) + "\"><h3><a href=\"#" + html(anchor) + "\">" +
                    html(picture.title) + "</a></h3>\n";
        }
        const auto variant = variantNames.find(picture.variant);
        const std::string caption =
            picture.title + ", " + (variant != variantNames.end() ? variant->second : picture.variant);
        body += image(picture.file, caption, sizeOfFile.at(picture.file));
    }
    closePage();

    // Rendered inside the demo's output, the page links back to the demo's own front page.
    const bool insideDemo = std::filesystem::exists(folder / ".." / "index.html");
    const std::string back = insideDemo ? "<p><a href=\"../index.html\">Back to the widgets, live activities and "
                                          "notifications</a></p>\n"
                                        : "";
    writeText(folder / "catalogue.json", manifest.dump(2) + "\n");
    writeText(folder / "index.html",
              "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
              "<title>Vuriz UI kit catalogue</title>\n"
              "<style>body{font-family:sans-serif;background:#eef0f3;margin:24px}"
              ".preview{background:#fff;border-radius:8px;padding:8px 12px;margin:12px 0}"
              ".preview h3 a{color:inherit;text-decoration:none}.same{font-size:13px;color:#555;margin:4px 8px}"
              "figure{display:inline-block;vertical-align:top;margin:8px}"
              "img{width:390px;height:auto;border:1px solid #ccd}figcaption{font-size:13px;color:#333;max-width:390px}"
              "</style></head>\n<body><h1>Vuriz UI kit catalogue</h1>\n" +
                  back +
                  "<p>Every page of the UI kit's debug catalogue, as the catalogue program renders it on a phone-sized "
                  "screen: each in the light appearance, the dark appearance and right to left (left out, with a line "
                  "saying so, where it is the light picture), grouped by the sections the catalogue screen lists them "
                  "under, and the catalogue screen itself. Pictures show at the phone's width in points; click one for "
                  "the full picture, or a page's title for a link to that page.</p>\n<ul><li><a href=\"#screen\">The "
                  "catalogue screen</a></li>" +
                  contents + "</ul>\n<h2 id=\"screen\">The catalogue screen</h2>\n" + screenFigures + body +
                  "</body></html>\n");
    return pictures;
}

}  // namespace VurizDebugCatalogue
