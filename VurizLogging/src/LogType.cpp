/*
 * Gives the text names of the log levels as a table; the argument of rawValueTable only selects
 * the overload.
 */
#include "VurizLogging/LogType.hpp"

namespace VurizLogging {
namespace {

constexpr Foundation::RawValueEntry<LogType> levelRawValues[] = {
    {LogType::debug, "debug"},
    {LogType::info, "info"},
    {LogType::warning, "warning"},
    {LogType::error, "error"},
};

}  // namespace

std::span<const Foundation::RawValueEntry<LogType>> rawValueTable(LogType) { return levelRawValues; }

}  // namespace VurizLogging
