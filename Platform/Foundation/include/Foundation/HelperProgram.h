// HelperProgram: where the app's programs find the programs they start (the app's Helpers folder:
// the vector renderer, the account look-up). A helper is looked for beside the running program first
// (a test program, a benchmark or a fuzz target finds one through a link the build puts beside it),
// then in the app's Helpers folder: inside the running program's folder when that is the app's
// ("Vuriz.app"), two folders above it when it is an app extension's ("Vuriz.app/PlugIns/X.appex").
//
//   for (const auto& candidate : Foundation::helperProgramCandidates("VurizAccountLookup"))
//       if (Foundation::isExecutableFile(candidate)) return candidate;
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Foundation {

// Returns the paths the helper program `name` is looked for at, in order (none when the running
// program's own path cannot be read).
std::vector<std::string> helperProgramCandidates(std::string_view name);

// Returns whether `path` is an executable regular file (a link counts by what it names).
bool isExecutableFile(const std::string& path);

}  // namespace Foundation
