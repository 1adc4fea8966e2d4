// The main-thread check of view code: views are built and drawn on the main thread only.
#pragma once

#include <string>
#include <string_view>

#include "Dispatch/Queue.h"
#include "Foundation/FatalError.h"

namespace VurizDesignTokens {

// Stops the process when called off the main thread; `what` names the caller in the message.
inline void requireMainThread(std::string_view what) {
    if (!Dispatch::isMainThread()) Foundation::fatalError(std::string(what) + " used off the main thread");
}

}  // namespace VurizDesignTokens
