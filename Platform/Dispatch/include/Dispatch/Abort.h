#pragma once
// Abort with a message: the loud failure for broken caller contracts inside Dispatch (a sync onto the
// queue that is already running the caller, advancing a manual clock backwards, a second stream consumer).
// Dispatch sits below Foundation, so it carries its own tiny helper instead of Foundation::fatalError.
//
//     if (isCurrent()) Dispatch::abortWithMessage("Dispatch: sync onto the current queue would deadlock");

#include <string_view>

namespace Dispatch {

// abortWithMessage
// Writes `message` and a newline to standard error, flushes it, and aborts the process.
[[noreturn]] void abortWithMessage(std::string_view message) noexcept;

}  // namespace Dispatch
