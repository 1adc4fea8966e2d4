// TemporaryFolder: a fresh folder under the system's temporary directory, made for one test and
// removed with everything in it when the object goes away.
//
// Paths given to `write`, `read` and `makeFolder` are relative to the folder; missing parent
// folders are created. Failing to make the folder aborts the test program (nothing else could run).
//
//   TestSupport::TemporaryFolder folder;
//   folder.write("Vuriz.app/Info.plist", plist);
//   Foundation::ScopedEnvironmentVariable root("VURIZ_SYSTEM_ROOT", folder.pathString());
//
// A death test re-runs its test in a child process that dies without removing the folders it made;
// `holdChildFolders` makes them inside this folder, so they go with it:
//   const auto children = folder.holdChildFolders();
//   EXPECT_DEATH(load("Missing"), "Could not load");
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "Foundation/ProcessInfo.h"

namespace TestSupport {

class TemporaryFolder {
public:
    // Makes "<temporary directory>/<prefix>-XXXXXX".
    explicit TemporaryFolder(std::string_view prefix = "vuriz-test");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Returns the folder's path as text.
    const std::string& pathString() const { return path_.native(); }

    // Writes `contents` to `relative` (replacing a file there) and returns the file's path.
    std::filesystem::path write(std::string_view relative, std::string_view contents) const;
    // Returns the contents of `relative`, or "" when it cannot be read.
    std::string read(std::string_view relative) const;
    // Creates the folder `relative` and returns its path.
    std::filesystem::path makeFolder(std::string_view relative) const;
    // Copies the tree at `from` to `relative` (made, with missing parents) as a copy made in a clone
    // of the sources has it: folders get the usual mode less the process's umask (0775 under 002),
    // files their own mode less the umask. Returns the copy's path.
    std::filesystem::path copyTree(const std::filesystem::path& from, std::string_view relative) const;
    // Points the temporary directory (TMPDIR) at this folder until the returned guard goes.
    [[nodiscard]] Foundation::ScopedEnvironmentVariable holdChildFolders() const;

private:
    std::filesystem::path path_;
};

}  // namespace TestSupport
