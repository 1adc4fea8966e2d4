// Test support for settings: a temporary system root, so stores are written only under a folder
// the test created and removes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Foundation/ProcessInfo.h"

namespace VurizFoundation::testing {

class TemporarySystemRoot {
public:
    TemporarySystemRoot() : path_(makeFolder()), variable_("VURIZ_SYSTEM_ROOT", path_) {}
    ~TemporarySystemRoot() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TemporarySystemRoot(const TemporarySystemRoot&) = delete;
    TemporarySystemRoot& operator=(const TemporarySystemRoot&) = delete;

    const std::string& path() const { return path_; }

private:
    static std::string makeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vuriz-settings-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }

    std::string path_;
    Foundation::ScopedEnvironmentVariable variable_;
};

}  // namespace VurizFoundation::testing
