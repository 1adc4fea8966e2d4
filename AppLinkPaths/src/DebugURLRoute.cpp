// Debug routes and their raw texts.
#include "AppLinkPaths/DebugURLRoute.h"

namespace AppLinkPaths {

namespace {

// Raw texts are matched exactly, so changing one here stops links already using it from being
// recognised.
constexpr Foundation::RawValueEntry<DebugURLRoute> kDebugURLRoutes[] = {
    {DebugURLRoute::preview, "preview"},
    {DebugURLRoute::debug, "debug"},
    {DebugURLRoute::setSplitOverrides, "set-split-overrides"},
    {DebugURLRoute::emailLogin, "email-login"},
    {DebugURLRoute::codeLogin, "code-login"},
    {DebugURLRoute::expandedPathEffect, "expanded-path-effect"},
};

}  // namespace

std::span<const Foundation::RawValueEntry<DebugURLRoute>> rawValueTable(DebugURLRoute) { return kDebugURLRoutes; }

// Tests by exclusion: a route added to the enum counts as non-login until it is named here too.
bool isNonLoginRoute(DebugURLRoute route) {
    return route != DebugURLRoute::emailLogin && route != DebugURLRoute::codeLogin;
}

}  // namespace AppLinkPaths
