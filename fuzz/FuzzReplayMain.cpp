// The replay driver of the test build: runs the named fuzz target's entry point on every file named
// after it on the command line (folders: every regular file in them, in name order), without
// libFuzzer, so that each target and its seed corpus stay built and passing under the sanitizers of
// the test preset. Every target is linked into this one program, its LLVMFuzzerTestOneInput renamed
// <target>_TestOneInput (fuzz/CMakeLists.txt). Each input is handed over in a buffer of exactly its
// size, so a read past the end is caught. Exits 0 after replaying at least one input, 1 when there
// was none, a file could not be read or the target is unknown; a finding aborts as it would under
// libFuzzer.
//
//   build/test/fuzz/FuzzReplay FuzzPropertyList fuzz/corpus/PropertyList
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "FuzzReplayTargets.inc"

namespace {

bool replay(const FuzzReplayTarget& target, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    const auto buffer = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    target.testOneInput(buffer.get(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const FuzzReplayTarget* target = nullptr;
    for (const auto& candidate : fuzzReplayTargets) {
        if (argc > 1 && candidate.name == argv[1]) target = &candidate;
    }
    if (target == nullptr) {
        std::fprintf(stderr, "usage: %s <fuzz target> <input file or folder>...\ntargets:", argv[0]);
        for (const auto& candidate : fuzzReplayTargets) {
            std::fprintf(stderr, " %.*s", static_cast<int>(candidate.name.size()), candidate.name.data());
        }
        std::fprintf(stderr, "\n");
        return 1;
    }
    std::size_t replayed = 0;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path argument(argv[i]);
        std::vector<std::filesystem::path> files;
        std::error_code error;
        if (std::filesystem::is_directory(argument, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(argument, error)) {
                if (entry.is_regular_file(error)) files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(argument);
        }
        for (const auto& file : files) {
            if (!replay(*target, file)) {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                return 1;
            }
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
