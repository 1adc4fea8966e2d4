// A temporary folder made for one test and removed with everything in it when the test ends.
// A death test re-runs its test in a child process that dies without removing the folders it made:
// `holdChildFolders` has them made inside this one, so they go with it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "Foundation/ProcessInfo.h"

namespace UIKitTest {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "uikit-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Points the temporary directory (TMPDIR) at this folder until the returned guard goes.
    [[nodiscard]] Foundation::ScopedEnvironmentVariable holdChildFolders() const {
        return Foundation::ScopedEnvironmentVariable("TMPDIR", path_.string());
    }

private:
    std::filesystem::path path_;
};

}  // namespace UIKitTest
