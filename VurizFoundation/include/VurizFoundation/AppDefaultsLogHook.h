// The hook through which the settings layer reports failures it does not pass to callers (a value
// whose JSON encoding failed and was therefore not stored).
//
// The logging module installs a handler at its start-up; until then (and in tests that install
// none) messages are dropped. Messages never contain setting values. Thread-safe.
//
//   VurizFoundation::setAppDefaultsLogHook([](std::string_view message) { logger.error(message); });
#pragma once

#include <functional>
#include <string_view>

namespace VurizFoundation {

// Receives one failure message.
using AppDefaultsLogHandler = std::function<void(std::string_view message)>;

// Installs `handler` (an empty handler drops messages again); returns the previous one.
AppDefaultsLogHandler setAppDefaultsLogHook(AppDefaultsLogHandler handler);

// Hands `message` to the installed handler, if any.
void logAppDefaultsFailure(std::string_view message);

}  // namespace VurizFoundation
