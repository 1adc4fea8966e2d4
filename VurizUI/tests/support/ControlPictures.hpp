// Pictures of a control in the three looks the kit supports: light, dark and right-to-left (light),
// on the page colour of the look. Tests check a few pixels; with VURIZ_PICTURES_DIR set they also
// leave the PNGs there ("<name>-light.png" and so on) to look at.
#pragma once

#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/ViewHost.h"
#include "Dispatch/MainQueue.h"

namespace VurizUI::Testing {

enum class PictureLook { light, dark, rightToLeft };

inline constexpr PictureLook kAllPictureLooks[] = {PictureLook::light, PictureLook::dark, PictureLook::rightToLeft};

inline const char* pictureLookName(PictureLook look) {
    switch (look) {
        case PictureLook::light:
            return "light";
        case PictureLook::dark:
            return "dark";
        case PictureLook::rightToLeft:
            return "rtl";
    }
    return "?";
}

inline DeclarativeUI::EnvironmentValues pictureEnvironment(PictureLook look) {
    DeclarativeUI::EnvironmentValues environment;
    if (look == PictureLook::dark) environment.colorScheme = DeclarativeUI::ColorScheme::dark;
    if (look == PictureLook::rightToLeft) environment.layoutDirection = DeclarativeUI::LayoutDirection::rightToLeft;
    return environment;
}

// The page colour under the control: F4F6F9 in light looks, 090A0B in the dark one.
inline DeclarativeUI::Color picturePageColor(PictureLook look) {
    return look == PictureLook::dark ? DeclarativeUI::Color(9 / 255.0, 10 / 255.0, 11 / 255.0)
                                     : DeclarativeUI::Color(244 / 255.0, 246 / 255.0, 249 / 255.0);
}

// A host of `view` in `look`, proposed `proposal`, with its main queue settled.
inline std::unique_ptr<DeclarativeUI::ViewHost> pictureHost(DeclarativeUI::View view, PictureLook look,
                                                            DeclarativeUI::ProposedViewSize proposal,
                                                            DeclarativeUI::EdgeInsets safeArea = {}) {
    DeclarativeUI::ViewHost::Options options;
    options.proposal = proposal;
    options.environment = pictureEnvironment(look);
    options.safeAreaInsets = safeArea;
    auto host = std::make_unique<DeclarativeUI::ViewHost>(std::move(view), options);
    Dispatch::MainQueue::shared()->runUntilIdle();
    host->update();
    return host;
}

// Draws the host at `scale` (1 by default) on the look's page colour, leaving a PNG when asked to.
inline UIKit::UIImagePixels controlPicture(const DeclarativeUI::ViewHost& host, const std::string& name,
                                           PictureLook look, double scale = 1) {
    const DeclarativeUI::RenderOptions options{.scale = scale, .background = picturePageColor(look)};
    if (const char* dir = std::getenv("VURIZ_PICTURES_DIR")) {
        DeclarativeUI::renderToFile(host, std::filesystem::path(dir) / (name + "-" + pictureLookName(look) + ".png"),
                                    DeclarativeUI::ImageFormat::png, {.scale = 2, .background = options.background});
    }
    return DeclarativeUI::renderToPixels(host, options);
}

// Returns whether a pixel is within `tolerance` of the opaque colour 0xRRGGBB.
inline bool pixelIs(const UIKit::UIImagePixels::RGBA8& p, std::uint32_t rgb, int tolerance = 3) {
    const auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    return near(p.red, (rgb >> 16) & 0xFF) && near(p.green, (rgb >> 8) & 0xFF) && near(p.blue, rgb & 0xFF);
}

}  // namespace VurizUI::Testing
