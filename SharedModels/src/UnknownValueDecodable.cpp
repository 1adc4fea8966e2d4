/*
 * Logs a warning under the data mapping category when a raw value has no counterpart in the named
 * type.
 */
#include "SharedModels/UnknownValueDecodable.hpp"

#include "VurizFoundation/SourceLocation.h"
#include "VurizLogging/Logger.hpp"

namespace SharedModels::detail {

void logUnmappedValue(std::string_view rawValue, std::string_view typeName) {
    // Reported as the wrappers' own decoding entry point, whatever model used them.
    const VurizLogging::LogLocation location{
        .file = "SharedModels/UnknownValueDecodable",
        .line = static_cast<std::int64_t>(VurizFoundation::SourceLocation::current().line()),
        .function = "init(from:)"};
    // The views are copied into strings for joining. The file and function in the location are
    // fixed text, while the line is the one in this function.
    VurizLogging::Logger::warning("Unable to map " + std::string(rawValue) + ", to " + std::string(typeName) + ".",
                                  VurizLogging::Logger::Category::dataMapping, location);
}

}  // namespace SharedModels::detail
