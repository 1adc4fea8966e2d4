/*
 * Tells whether an absolute path lies within one of several root folders, resolving symbolic links
 * and dot-dot parts on both sides before comparing.
 */
#include "VurizUI/Files/FileContainment.h"

#include <system_error>

namespace VurizUI::FileContainment {

namespace {

bool fileContainmentIsInside(const std::filesystem::path& resolved, const std::filesystem::path& root) {
    if (root.empty()) return false;
    std::error_code error;
    const auto resolvedRoot = std::filesystem::weakly_canonical(root, error);
    if (error || resolvedRoot.empty()) return false;
    // With root /app, /app/a.png gives a.png and passes; /app itself gives "." and /apple/a.png
    // gives ../apple/a.png, so both fail.
    const auto relative = resolved.lexically_relative(resolvedRoot);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

}  // namespace

bool isInsideAny(const std::filesystem::path& path, std::initializer_list<std::filesystem::path> roots) {
    if (path.empty() || !path.is_absolute()) return false;
    std::error_code error;
    const auto resolved = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    for (const auto& root : roots) {
        if (fileContainmentIsInside(resolved, root)) return true;
    }
    return false;
}

}  // namespace VurizUI::FileContainment
