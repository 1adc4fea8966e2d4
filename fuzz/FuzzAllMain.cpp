// The test build's libFuzzer program of every fuzz target (fuzz/CMakeLists.txt): it fuzzes the target
// named by the name it is called by, each target's name in its folder being a link to it. It exists
// so that every target keeps linking as a libFuzzer program; the `fuzz` preset's programs, whose code
// under test is instrumented for coverage, are the ones to fuzz with.
//
//   build/test/fuzz/FuzzPropertyList -runs=1000 fuzz/corpus/PropertyList
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "FuzzReplayTargets.inc"

namespace {

const FuzzReplayTarget* chosenTarget = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::string_view name = *argc > 0 ? (*argv)[0] : "";
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    for (const auto& target : fuzzReplayTargets) {
        if (target.name == name) chosenTarget = &target;
    }
    if (chosenTarget == nullptr) {
        std::fprintf(stderr,
                     "%.*s: call this program by a fuzz target's name (a link to it):", static_cast<int>(name.size()),
                     name.data());
        for (const auto& target : fuzzReplayTargets) {
            std::fprintf(stderr, " %.*s", static_cast<int>(target.name.size()), target.name.data());
        }
        std::fprintf(stderr, "\n");
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return chosenTarget->testOneInput(data, size);
}
