// The system libraries that loading the localization library loads with it. A host starts a process
// per request and looks up a text; each library loaded at start costs that lookup its page faults
// and relocations, so one the lookup never calls belongs to the code that uses it, opened there.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Returns the libraries the ELF shared object `path` names as needed (DT_NEEDED), in order.
std::vector<std::string> neededLibraries(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto read = [&](auto& value, std::size_t offset) {
        if (offset > bytes.size() || bytes.size() - offset < sizeof value) throw std::runtime_error("truncated ELF");
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    };
    Elf64_Ehdr header{};
    read(header, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error("not a 64-bit ELF file: " + path);
    const auto section = [&](std::size_t index) {
        Elf64_Shdr entry{};
        read(entry, header.e_shoff + index * header.e_shentsize);
        return entry;
    };
    std::vector<std::string> needed;
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC) continue;
        const Elf64_Shdr strings = section(dynamic.sh_link);
        for (std::size_t offset = 0; offset + sizeof(Elf64_Dyn) <= dynamic.sh_size; offset += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry{};
            read(entry, dynamic.sh_offset + offset);
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag == DT_NEEDED) needed.emplace_back(bytes.c_str() + strings.sh_offset + entry.d_un.d_val);
        }
    }
    return needed;
}

TEST(LibraryDependencies, LoadsNoLibraryThatALookupDoesNotCall) {
    const std::vector<std::string> needed = neededLibraries(VURIZ_LOCALIZATION_LIBRARY);
    ASSERT_FALSE(needed.empty());
    // Property lists, URLs, and ICU's locale, normalisation and character services.
    for (const char* prefix : {"libplist", "liburiparser", "libicu"}) {
        for (const std::string& library : needed) {
            EXPECT_FALSE(library.starts_with(prefix)) << library << " is loaded with the localization library";
        }
    }
}

}  // namespace
