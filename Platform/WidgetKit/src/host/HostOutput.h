// What the widget host's requests share in their answers: the failure type, frames as JSON,
// texts, links and buttons of a laid-out tree, and rendering to a picture file.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/ViewHost.h"

namespace WidgetKit::detail {

using HostJSON = nlohmann::ordered_json;

// A request the host could not answer.
class HostFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

HostJSON frameJSON(const CoreGraphics::CGRect& frame);
// Returns the live links of the tree with their frames.
HostJSON linksJSON(const DeclarativeUI::ViewRef& root);
// Returns the strings of the live Text views that are drawn (hidden ones, which only reserve room,
// left out), in drawing order.
HostJSON visibleTextsJSON(const DeclarativeUI::ViewRef& root);
// Returns the live, visible buttons of the tree that run an app intent: the intent's name and title, and the frame.
HostJSON intentButtonsJSON(const DeclarativeUI::ViewRef& root);
// Renders the host's drawing to `path` (.png, .svg or .pdf); throws HostFailure.
void renderHost(const DeclarativeUI::ViewHost& host, const std::filesystem::path& path, double scale);

}  // namespace WidgetKit::detail
