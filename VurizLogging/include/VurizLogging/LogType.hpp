// LogType: the level of a log line. Ordered: debug < info < warning < error (the enum's own order).
//
// Raw values "debug", "info", "warning", "error" (exact match). `Logger::LogType` names this type.
//
//   Foundation::fromRawValue<VurizLogging::LogType>("warning");   // LogType::warning
#pragma once

#include <span>

#include "Foundation/RawValue.h"

namespace VurizLogging {

enum class LogType {
    debug,    // "debug": detail for developers; dropped in production builds
    info,     // "info": normal events worth keeping
    warning,  // "warning": something unexpected that the program survives
    error,    // "error": a failure; error reports log at this level
};

// Returns the raw values of the levels, in level order.
std::span<const Foundation::RawValueEntry<LogType>> rawValueTable(LogType);

}  // namespace VurizLogging
