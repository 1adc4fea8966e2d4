// Renders a contact sheet of the design tokens to a PNG, for looking at the artwork: the gradient
// tokens in both appearances, every icon at widget size, and the images of any extra resource
// bundles named on the command line.
//
// Usage: VurizDesignTokensSheet out.png [bundle-dir ...]
// Run it from the build folder that holds the design tokens' resource bundle.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/Render.h"
#include "VurizDesignTokens/VurizGradient.h"
#include "VurizDesignTokens/VurizIcon.h"

using namespace DeclarativeUI;
using namespace VurizDesignTokens;

namespace {

// Cells per row in the icon grids; a full row is 20 * 36 = 720 points wide.
constexpr int kColumns = 20;
// Side of a square cell in points. It must stay above the icon sizes used below, 24 and 28, or
// neighbours would touch.
constexpr CGFloat kCell = 36;

View label(const std::string& text) {
    // fixedSize keeps the text at its own size, so a narrow parent such as a gradient cell can't
    // truncate it.
    return Text(text).font(Font::system(11)).foregroundColor(Color(0.4, 0.4, 0.45)).fixedSize();
}

// Builds one row of all listed gradients under a forced appearance. The scheme is used twice: it
// picks the backdrop colour directly, and the environment change, applied last and so outermost,
// passes it down to the gradient views.
View gradientRow(ColorScheme scheme) {
    // Order matters: the label is made from the position, so index 0 reads "token1". A token
    // inserted out of sequence would shift the names after it.
    const VurizGradient* tokens[] = {
        &VurizGradient::token1(), &VurizGradient::token2(),  &VurizGradient::token3(),  &VurizGradient::token4(),
        &VurizGradient::token5(), &VurizGradient::token6(),  &VurizGradient::token7(),  &VurizGradient::token8(),
        &VurizGradient::token9(), &VurizGradient::token10(), &VurizGradient::token11(), &VurizGradient::token12(),
    };
    std::vector<View> cells;
    for (std::size_t i = 0; i < std::size(tokens); ++i) {
        // The outline is overlaid after the clip, so the clip doesn't cut off the outer half of
        // the stroke. Both shapes use corner radius 10 and have to change together.
        cells.push_back(VStack({.spacing = 2}, {
                                                   View(VurizGradientView{*tokens[i]})
                                                       .frame(96, 48)
                                                       .clipShape(RoundedRectangle(10))
                                                       .overlay(RoundedRectangle(10).stroke(Color(0.5, 0.5, 0.5, 0.4))),
                                                   label("token" + std::to_string(i + 1)),
                                               }));
    }
    return HStack({.spacing = 8}, std::move(cells))
        .padding(8)
        .background(Color(scheme == ColorScheme::dark ? 0.1 : 0.97, scheme == ColorScheme::dark ? 0.1 : 0.97,
                          scheme == ColorScheme::dark ? 0.12 : 0.98))
        .transformEnvironment([scheme](EnvironmentValues& e) { e.colorScheme = scheme; });
}

// Splits the cells into rows of kColumns, filled from left to right. With 45 cells the rows take
// 0-19, 20-39 and 40-44; with none, the stack is empty.
View grid(std::vector<View> cells) {
    std::vector<View> rows;
    for (std::size_t start = 0; start < cells.size(); start += kColumns) {
        // The end is capped at cells.size(), since a short last row would otherwise read past the
        // vector.
        std::vector<View> row(cells.begin() + static_cast<std::ptrdiff_t>(start),
                              cells.begin() + static_cast<std::ptrdiff_t>(std::min(cells.size(), start + kColumns)));
        rows.push_back(HStack({.spacing = 0}, std::move(row)));
    }
    // Leading alignment keeps a short last row under the first columns instead of centring it.
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 0}, std::move(rows));
}

View cell(View content) { return content.frame(kCell, kCell); }

// Appends one cell for each raw-value entry of the enum E. The type of entry.value selects the
// image overload, and existing cells stay, so several enums can share one grid.
template <class E>
void addIcons(std::vector<View>& cells) {
    for (const auto& entry : Foundation::allRawValueEntries<E>()) {
        cells.push_back(cell(ImageExt::iconSized(image(entry.value), 24)));
    }
}

// Loads the image sets directly inside the bundle's Assets folder; subfolders aren't searched. If
// that folder can't be opened, the iterator throws and main reports it.
std::vector<View> bundleImages(const std::filesystem::path& bundle) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(bundle / "Assets")) {
        // The stem is the image name: "star.imageset" gives "star". Other entries are skipped.
        if (e.path().extension() == ".imageset") names.push_back(e.path().stem().string());
    }
    // Directory iteration has no defined order, so sorting keeps the sheet the same from run to
    // run.
    std::sort(names.begin(), names.end());
    std::vector<View> cells;
    for (const std::string& name : names) {
        cells.push_back(cell(ImageExt::iconSized(Image::named(name, bundle.string()), 28)));
    }
    return cells;
}

}  // namespace

// Exits with 2 for a missing output path, 1 for an exception and 0 on success. Rendering comes
// last, so a bundle that fails to load ends the run before the output is written.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: VurizDesignTokensSheet out.png [bundle-dir ...]\n");
        return 2;
    }
    try {
        std::vector<View> icons;
        addIcons<VurizIcon>(icons);
        addIcons<VurizIconBrand>(icons);
        addIcons<VurizIconIllustrations>(icons);
        std::vector<View> sections = {
            label("Gradients, light"),
            gradientRow(ColorScheme::light),
            label("Gradients, dark"),
            gradientRow(ColorScheme::dark),
            label("Icons (UI, brand, illustrations) at 24 points"),
            grid(std::move(icons)).foregroundColor(Color(0.1, 0.15, 0.3)),
        };
        // Arguments from index 2 on are bundles; index 1 is the output path.
        for (int i = 2; i < argc; ++i) {
            sections.push_back(label(std::filesystem::path(argv[i]).filename().string()));
            sections.push_back(grid(bundleImages(argv[i])).foregroundColor(Color(0.1, 0.15, 0.3)));
        }
        const View sheet = VStack({.alignment = HorizontalAlignment::leading, .spacing = 6}, std::move(sections))
                               .padding(12)
                               .background(Color(1, 1, 1));
        ViewHost::Options options;
        // With no size proposed, the sheet takes its ideal size and grows with the number of rows
        // and bundles.
        options.proposal = ProposedViewSize::unspecified();
        ViewHost host(sheet, options);
        // Scale 2 gives two pixels per point, so a 36-point cell covers 72 pixels.
        renderToFile(host, argv[1], ImageFormat::png, {.scale = 2});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "VurizDesignTokensSheet: %s\n", e.what());
        return 1;
    }
    return 0;
}
