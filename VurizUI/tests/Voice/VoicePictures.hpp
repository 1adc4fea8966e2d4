// Pictures for the voice controls' tests: a view drawn in one appearance, with a few pixels to check,
// left as a PNG in VURIZ_PICTURES_DIR when that is set.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/ViewHost.h"
#include "Foundation/Date.h"

namespace VurizUI::Testing {

inline UIKit::UIImagePixels voicePicture(DeclarativeUI::View view, DeclarativeUI::CGSize size,
                                         DeclarativeUI::ColorScheme scheme, const std::string& name,
                                         DeclarativeUI::EnvironmentValues environment = {}) {
    environment.colorScheme = scheme;
    DeclarativeUI::ViewHost::Options options;
    options.proposal = DeclarativeUI::ProposedViewSize::from(size);
    options.environment = environment;
    options.date = Foundation::Date::withTimeIntervalSinceReferenceDate(1000);
    DeclarativeUI::ViewHost host(std::move(view), options);
    const DeclarativeUI::RenderOptions render{.scale = 1, .background = DeclarativeUI::Color::white(0.5)};
    if (const char* dir = std::getenv("VURIZ_PICTURES_DIR")) {
        const std::string suffix = scheme == DeclarativeUI::ColorScheme::dark ? "-dark" : "-light";
        DeclarativeUI::renderToFile(host, std::filesystem::path(dir) / (name + suffix + ".png"),
                                    DeclarativeUI::ImageFormat::png, {.scale = 2, .background = render.background});
    }
    return DeclarativeUI::renderToPixels(host, render);
}

// Returns whether two 8-bit colours differ by at most `tolerance` in each channel.
inline bool voiceNearColor(UIKit::UIImagePixels::RGBA8 pixel, unsigned rgb, int tolerance = 6) {
    const auto near = [&](int have, int want) { return std::abs(have - want) <= tolerance; };
    return near(pixel.red, (rgb >> 16) & 0xFF) && near(pixel.green, (rgb >> 8) & 0xFF) && near(pixel.blue, rgb & 0xFF);
}

}  // namespace VurizUI::Testing
