// Renders a sample widget card (text, gradient, shadow, an image and symbols) to a PNG, SVG or PDF
// file, to look at the renderer's output:
//   DeclarativeUIRenderSample out.png [--dark] [--accented] [--scale 2] [--symbols] [--uikit]
// (`--uikit` renders the sample card built from UIKit views and layers instead.)
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"
#include "UIKitSampleCard.h"

using namespace DeclarativeUI;

namespace {

// Fills a 32 by 32 bitmap pixel by pixel, blue above a zigzag edge and green below, and wraps it
// at scale 1. The card then resizes it to 36 points and clips it to a circle.
UIKit::UIImage avatar() {
    // A small two-colour picture drawn here, so the sample needs no files.
    UIKit::UIImagePixels px = UIKit::UIImagePixels::transparent(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The edge repeats every 12 columns. It climbs from row 20 at x = 0 to row 15 at x =
            // 5, peaks at row 14 at x = 6, and falls back to row 19 at x = 11.
            const bool sky = y < 20 - (x % 12 < 6 ? x % 6 : 6 - x % 6);
            // Pixels are stored row by row, so the factor must equal the bitmap width. The top
            // byte, FF, keeps both colours opaque.
            px.argb[static_cast<std::size_t>(y * 32 + x)] = sky ? 0xFF5AA9F5u : 0xFF2E8B57u;
        }
    }
    return UIKit::UIImage(px, 1);
}

// Builds one weekday column, a letter above a dot. `i` must be 0 to 6, because it indexes the
// seven letters directly. Days 0 to 3 count as done and get an orange dot with a checkmark; the
// others stay grey.
View dayDot(int i) {
    const bool done = i < 4;
    return VStack({.spacing = 4},
                  {Text(std::string(1, "MTWTFSS"[i])).font(Font::caption2()).foregroundColor(Color::secondary()),
                   ZStack({View(Circle().fill(done ? Color::orange() : Color::gray().opacity(0.3))).frame(20, 20),
                           ifThen(done, Image::systemName("checkmark")
                                            .font(Font::system(9, Font::Weight::bold))
                                            .foregroundColor(Color::white()))})});
}

// The order of the trailing modifiers matters. The inner padding insets the content, the infinite
// maximum frame then stretches it over the space on offer, and the background comes after that so
// the gradient covers the stretched area. The outer padding leaves a 16-point margin for the
// shadow to fall in. At the 364 by 236 proposal used in main(), the gradient box is 332 by 204.
View card() {
    std::vector<View> days;
    for (int i = 0; i < 7; ++i) days.push_back(dayDot(i));
    return VStack(
               {.alignment = HorizontalAlignment::leading, .spacing = 10},
               {HStack({Image::systemName("flame.fill")
                            .font(Font::title2())
                            .foregroundColor(Color::orange())
                            .widgetAccentable(),
                        Text("12").font(Font::system(34, Font::Weight::bold, Font::Design::rounded)).widgetAccentable(),
                        Text("day streak").font(Font::footnote()).foregroundColor(Color::secondary()), Spacer(),
                        Image::uiImage(avatar()).resizable().frame(36, 36).clipShape(Circle()).overlay(
                            View(Circle().stroke(Color::white(), 2)))}),
                Text("Keep going: one lesson today keeps your streak alive. 继续加油！")
                    .font(Font::subheadline())
                    .lineLimit(2),
                HStack({.spacing = 8}, std::move(days)),
                HStack(
                    {Text("Up next").font(Font::headline()), Spacer(),
                     Image::systemName("chevron.right").font(Font::footnote()).foregroundColor(Color::secondary())})})
        .padding(16)
        .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading()})
        .background(View(LinearGradient{Gradient({Color::adaptive(Color::white(), Color(0.2, 0.2, 0.23)),
                                                  Color::adaptive(Color(0.86, 0.92, 1), Color(0.1, 0.14, 0.24))}),
                                        UnitPoint::top(), UnitPoint::bottom()})
                        .clipShape(RoundedRectangle(22))
                        .shadow(Color::black().opacity(0.25), 8, 0, 4))
        .padding(16);
}

// Every symbol we draw, plus an unknown name (drawn as the placeholder).
View symbolSheet() {
    const char* names[] = {"checkmark",
                           "checkmark.circle",
                           "checkmark.circle.fill",
                           "exclamationmark.circle.fill",
                           "xmark",
                           "xmark.circle.fill",
                           "chevron.left",
                           "chevron.right",
                           "chevron.up",
                           "chevron.down",
                           "flame",
                           "flame.fill",
                           "magnifyingglass",
                           "plus",
                           "star.fill",
                           "circle",
                           "circle.fill",
                           "sun.max.fill",
                           "lock.fill",
                           "pin",
                           "pin.fill",
                           "airplane",
                           "fork.knife",
                           "cart.fill",
                           "photo",
                           "no.such.symbol"};
    // `row` collects cells until it holds six, then moves into `rows` as one HStack. With 26 names
    // that makes four full rows and a last one of two.
    std::vector<View> rows, row;
    for (const char* n : names) {
        row.push_back(VStack({.spacing = 4}, {Image::systemName(n).font(Font::system(28)).frame(44, 44),
                                              Text(n).font(Font::system(8)).lineLimit(1)})
                          .frame(84, 70));
        // The exchange hands over the six cells and leaves `row` empty for the next name, so no
        // cell appears twice.
        if (row.size() == 6) rows.push_back(HStack({.spacing = 0}, std::exchange(row, {})));
    }
    // Adds the partly filled last row; without this the names after the last multiple of six would
    // be dropped.
    if (!row.empty()) rows.push_back(HStack({.spacing = 0}, std::move(row)));
    return VStack({.spacing = 0}, std::move(rows)).padding(8);
}

}  // namespace

// Reads the options in any order, picks the format from the file name, then renders either the
// UIKit card or a hosted view. Returns 0 on success and 1 when a standard exception is thrown.
int main(int argc, char** argv) {
    std::string path = "out.png";
    EnvironmentValues env;
    bool symbols = false;
    bool uikit = false;
    // These are the light-mode defaults; the background belongs to the render options and not to
    // the environment, so --dark has to change both.
    RenderOptions options{.scale = 2, .background = Color(0.95, 0.95, 0.96)};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--dark") {
            env.colorScheme = ColorScheme::dark;
            options.background = Color(0.1, 0.1, 0.12);
        } else if (a == "--accented") {
            env.widgetRenderingMode = WidgetRenderingMode::accented;
            env.tint = Color(0.35, 0.75, 1);
        } else if (a == "--uikit") {
            uikit = true;
        } else if (a == "--symbols") {
            symbols = true;
        } else if (a == "--scale" && i + 1 < argc) {
            // Takes the next argument as the value and steps past it, so the loop doesn't read the
            // number as a path.
            options.scale = std::atof(argv[++i]);
        } else {
            // Whatever matches no branch becomes the output path, and the last one given wins.
            path = a;
        }
    }
    // Paths shorter than four characters give an empty extension, which avoids an underflow in the
    // substr start. The comparison is case-sensitive, and anything but .svg or .pdf is written as
    // PNG.
    const std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    const ImageFormat format = ext == ".svg" ? ImageFormat::svg : ext == ".pdf" ? ImageFormat::pdf : ImageFormat::png;
    try {
        // Checked before `symbols`, so --uikit wins when both are given. This branch passes on
        // only the scale and the light or dark choice; the tint, rendering mode and background set
        // above don't reach it.
        if (uikit) {
            auto sample = UIKitSample::makeCard();
            const bool dark = env.colorScheme == ColorScheme::dark;
            renderToFile(*sample.root, path, format,
                         UIKitRenderOptions{.scale = options.scale,
                                            .appearance = dark ? UIKit::UIUserInterfaceStyle::dark
                                                               : UIKit::UIUserInterfaceStyle::light});
            return 0;
        }
        // The symbol sheet needs 520 points across: six 84-point cells plus 8 of padding on each
        // side. Its five 70-point rows take 366 of the 390 in height, so a sixth row, from the
        // 31st name on, would need a taller proposal.
        ViewHost host(symbols ? symbolSheet() : card(),
                      {.proposal = {symbols ? 520.0 : 364.0, symbols ? 390.0 : 236.0}, .environment = env});
        renderToFile(host, path, format, options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
