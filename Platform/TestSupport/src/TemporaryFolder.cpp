/*
 * Makes a uniquely named folder for the lifetime of an object and removes it with all its contents
 * at the end. The other methods write, read, create and copy beneath it, taking paths relative to
 * it, and holdChildFolders points TMPDIR at it while the returned object lives.
 */
#include "TestSupport/TemporaryFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace TestSupport {

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the six X in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("cannot make a temporary folder");
        std::abort();
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TemporaryFolder::write(std::string_view relative, std::string_view contents) const {
    // The path must really be relative: joining an absolute one would discard path_ and write
    // outside the folder.
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return file;
}

std::string TemporaryFolder::read(std::string_view relative) const {
    std::ifstream file(path_ / relative, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened yields an empty text, the same as an empty file.
    text << file.rdbuf();
    return text.str();
}

std::filesystem::path TemporaryFolder::makeFolder(std::string_view relative) const {
    const std::filesystem::path folder = path_ / relative;
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path TemporaryFolder::copyTree(const std::filesystem::path& from, std::string_view relative) const {
    const std::filesystem::path to = path_ / relative;
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
        // With from "/a", the entry "/a/b/c" lands at "b/c" below the target. A folder is visited
        // before its contents, so the parent already exists when a file is copied.
        const std::filesystem::path target = to / std::filesystem::relative(entry.path(), from);
        if (entry.is_directory()) {
            std::filesystem::create_directory(target);  // 0777 less the umask, as a clone's folders
        } else {
            // copy_file throws if the target exists, so a file is not silently replaced, while
            // existing folders are merged.
            std::filesystem::copy_file(entry.path(), target);
        }
    }
    return to;
}

Foundation::ScopedEnvironmentVariable TemporaryFolder::holdChildFolders() const {
    return Foundation::ScopedEnvironmentVariable("TMPDIR", path_.string());
}

}  // namespace TestSupport
