// Lays out string tables of fixture bundles for lookup tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace VurizLocalization::testing {

// Writes "<bundle>/<code>.lproj/<table>.strings" with `entries` (keys and texts are written as given
// inside quotes, so they must not hold quotes or backslashes).
inline void writeTable(const std::filesystem::path& bundle, const std::string& code,
                       const std::map<std::string, std::string>& entries, const std::string& table = "Localizable") {
    const auto folder = bundle / (code + ".lproj");
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / (table + ".strings"));
    for (const auto& [key, text] : entries) out << '"' << key << "\" = \"" << text << "\";\n";
}

}  // namespace VurizLocalization::testing
