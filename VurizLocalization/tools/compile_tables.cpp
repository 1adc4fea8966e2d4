// VurizLocalizationTableCompiler: compiles string tables for fast lookups.
//
//   VurizLocalizationTableCompiler PATH...
//
// Each PATH is a ".strings" file or a folder (every ".strings" file inside it, at any depth). Each
// table is parsed and written as a compiled table beside it ("Localizable.strings" ->
// "Localizable.stringsbin", see lookup/CompiledTable.h), replacing an older one atomically. A table
// that does not parse stops the build: exit status 1 with the file, line and column.
#include "lookup/CompiledTable.h"

#include "Foundation/StringsTable.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace VurizLocalization::detail;

bool compile(const fs::path& textPath) {
    struct stat info{};
    std::ifstream in(textPath, std::ios::binary);
    if (!in || ::stat(textPath.c_str(), &info) != 0) {
        std::fprintf(stderr, "%s: cannot read the file\n", textPath.c_str());
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Foundation::StringsTable table;
    try {
        table = Foundation::parseStringsTable(bytes);
    } catch (const Foundation::StringsTableParseError& error) {
        std::fprintf(stderr, "%s: %s\n", textPath.c_str(), error.what());
        return false;
    }
    const SourceStamp source{bytes.size(),
                             static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                             hashBytes(bytes, 0)};
    const std::string compiled = compileTable(table, source);
    const fs::path target = textPath.string() + std::string(compiledTableSuffix);
    const fs::path temporary = target.string() + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(compiled.data(), static_cast<std::streamsize>(compiled.size()));
        out.flush();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write the compiled table\n", temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", target.c_str(), error.message().c_str());
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH...  (a .strings file or a folder of them)\n", argv[0]);
        return 2;
    }
    std::vector<fs::path> tables;
    for (int i = 1; i < argc; ++i) {
        const fs::path path(argv[i]);
        std::error_code error;
        if (fs::is_directory(path, error)) {
            for (const auto& entry : fs::recursive_directory_iterator(path, error)) {
                if (entry.is_regular_file() && entry.path().extension() == ".strings") tables.push_back(entry.path());
            }
        } else {
            tables.push_back(path);
        }
        if (error) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.message().c_str());
            return 1;
        }
    }
    bool ok = true;
    for (const auto& table : tables) ok = compile(table) && ok;
    return ok ? 0 : 1;
}
