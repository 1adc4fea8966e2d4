// A folder under the system's temporary directory, created for one test and removed after it, with
// helpers that lay out bundles and string tables in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace VurizLocalization::testing {

class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vuriz-l10n-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Creates the folder `relative` (with its parents) and returns its path.
    std::filesystem::path makeFolder(const std::filesystem::path& relative) const {
        std::filesystem::create_directories(path_ / relative);
        return path_ / relative;
    }

    // Writes "<bundle>/<code>.lproj/<table>.strings" with `entries` (keys and texts are written as
    // given inside quotes, so they must not hold quotes or backslashes).
    static void writeTable(const std::filesystem::path& bundle, const std::string& code,
                           const std::map<std::string, std::string>& entries,
                           const std::string& table = "Localizable") {
        const auto folder = bundle / (code + ".lproj");
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / (table + ".strings"));
        for (const auto& [key, text] : entries) out << '"' << key << "\" = \"" << text << "\";\n";
    }

  private:
    std::filesystem::path path_;
};

}  // namespace VurizLocalization::testing
