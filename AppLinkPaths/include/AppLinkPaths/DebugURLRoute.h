// DebugURLRoute: link first components that open developer tools instead of a screen.
//
// Built from its raw text by exact, case-sensitive match (`Foundation::fromRawValue`);
// `Foundation::allRawValueEntries<DebugURLRoute>()` lists every route in order. The two login
// routes carry secrets and are cut from logged links (see LinkRedaction.h).
//
//   Foundation::fromRawValue<DebugURLRoute>("email-login") == DebugURLRoute::emailLogin
#pragma once

#include "Foundation/RawValue.h"

#include <span>

namespace AppLinkPaths {

enum class DebugURLRoute {
    preview,             // "preview": a view preview
    debug,               // "debug": the debug menu
    setSplitOverrides,   // "set-split-overrides": experiment overrides
    emailLogin,          // "email-login": sign in by e-mail; its rest is secret
    codeLogin,           // "code-login": sign in by code; its rest is secret
    expandedPathEffect,  // "expanded-path-effect": a path effect demo
};

std::span<const Foundation::RawValueEntry<DebugURLRoute>> rawValueTable(DebugURLRoute);

// Returns whether `route` is neither of the login routes.
[[nodiscard]] bool isNonLoginRoute(DebugURLRoute route);

}  // namespace AppLinkPaths
