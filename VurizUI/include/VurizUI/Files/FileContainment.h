// Whether a file the kit is asked to read lies inside one of the app's own folders (its bundle, the
// kit's bundle, its data container or caches), so that a path from a model or a caller cannot make
// the kit read any other file. Links and ".." are resolved before the comparison.
//   if (!FileContainment::isInsideAny(url.path(), {mainBundlePath, kitBundlePath})) return refuse();
#pragma once

#include <filesystem>
#include <initializer_list>

namespace VurizUI::FileContainment {

// Returns whether `path` is absolute and, with links and ".." resolved, lies strictly inside one of
// `roots` (a root itself is not inside it; empty roots are skipped).
bool isInsideAny(const std::filesystem::path& path, std::initializer_list<std::filesystem::path> roots);

}  // namespace VurizUI::FileContainment
