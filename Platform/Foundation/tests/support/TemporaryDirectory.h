// A folder under the system's temporary directory that lives as long as the object.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace Foundation::testing {

class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vuriz-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TemporaryDirectory() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return path_; }

    // Writes `contents` to `relative` inside the folder, creating parent folders; returns the path.
    std::string write(std::string_view relative, std::string_view contents) const {
        const std::filesystem::path file = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        return file.string();
    }
    // Creates the folder `relative` inside the folder; returns its path.
    std::string makeFolder(std::string_view relative) const {
        const std::filesystem::path folder = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(folder);
        return folder.string();
    }

private:
    std::string path_;
};

}  // namespace Foundation::testing
