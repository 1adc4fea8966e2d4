/*
 * Reads from a 64-bit ELF file what the dynamic loader would: the needed libraries, the soname and
 * the undefined symbols. DynamicLinking::read walks the section headers and fetches the dynamic
 * section and the dynamic symbol table through ElfFile, throwing on a file it cannot make sense
 * of. The queries needs and imports then search the collected lists, and faults and programFaults
 * turn their answers into readable lines, an empty list meaning that nothing was found amiss.
 */
#include "TestSupport/DynamicLinking.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace TestSupport {
namespace {

// Reads parts of an ELF file where its headers place them (a sanitized test program is some
// hundred megabytes, of which the loader's tables are a few hundred kilobytes).
class ElfFile {
public:
    explicit ElfFile(const std::string& path) : path_(path), file_(path, std::ios::binary) {
        if (!file_) throw std::runtime_error("cannot open " + path);
    }

    template <typename T>
    T at(std::size_t offset) {
        // The file's bytes are copied straight over the value, so T has to be a plain structure
        // laid out as in the file, in this machine's byte order.
        T value{};
        read(offset, reinterpret_cast<char*>(&value), sizeof value);
        return value;
    }

    // The bytes of a section.
    std::string contents(const Elf64_Shdr& table) {
        // The size comes from the file itself, so it is checked before memory is reserved for it:
        // 64 << 20 is 67108864 bytes, and a section of exactly that size still passes.
        if (table.sh_size > kLargestSection) throw std::runtime_error("a section too large in " + path_);
        std::string bytes(table.sh_size, '\0');
        read(table.sh_offset, bytes.data(), bytes.size());
        return bytes;
    }

private:
    static constexpr std::size_t kLargestSection = 64 << 20;

    void read(std::size_t offset, char* into, std::size_t size) {
        // A read that failed leaves the stream in a failed state, in which seeking does nothing.
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(offset));
        if (!file_.read(into, static_cast<std::streamsize>(size)))
            throw std::runtime_error("truncated ELF file: " + path_);
    }

    std::string path_;
    std::ifstream file_;
};

// The NUL-terminated text at `offset` of a string table's bytes.
std::string textAt(const std::string& strings, std::size_t offset) {
    if (offset >= strings.size()) throw std::runtime_error("a name outside its string table");
    // The length is bounded by what is left of the table, so a last name without its NUL ends with
    // the table.
    return std::string(strings.c_str() + offset, strnlen(strings.c_str() + offset, strings.size() - offset));
}

}  // namespace

DynamicLinking DynamicLinking::read(const std::string& path) {
    ElfFile elf(path);
    const auto header = elf.at<Elf64_Ehdr>(0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error("not a 64-bit ELF file: " + path);
    const auto section = [&](std::size_t index) {
        // Headers lie e_shentsize bytes apart: with a table at 4096 and entries of 64 bytes,
        // section 3 is at 4096 + 3 * 64 = 4288.
        return elf.at<Elf64_Shdr>(header.e_shoff + index * header.e_shentsize);
    };
    DynamicLinking linking;
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr table = section(i);
        if (table.sh_type == SHT_DYNAMIC) {
            // For a dynamic section, as for a symbol table, sh_link is the index of the section
            // holding its strings.
            const std::string strings = elf.contents(section(table.sh_link));
            for (std::size_t offset = 0; offset + sizeof(Elf64_Dyn) <= table.sh_size; offset += sizeof(Elf64_Dyn)) {
                const auto entry = elf.at<Elf64_Dyn>(table.sh_offset + offset);
                // DT_NULL ends the list, though the section may go on with unused entries.
                if (entry.d_tag == DT_NULL) break;
                if (entry.d_tag == DT_NEEDED) linking.neededLibraries.push_back(textAt(strings, entry.d_un.d_val));
                if (entry.d_tag == DT_SONAME) linking.soname = textAt(strings, entry.d_un.d_val);
            }
        } else if (table.sh_type == SHT_DYNSYM) {
            const std::string strings = elf.contents(section(table.sh_link));
            const std::string symbols = elf.contents(table);
            // Symbol 0 is a reserved empty entry, so reading starts at the second. With entries of
            // 24 bytes, a table of 72 yields those at 24 and 48.
            for (std::size_t offset = sizeof(Elf64_Sym); offset + sizeof(Elf64_Sym) <= symbols.size();
                 offset += sizeof(Elf64_Sym)) {
                Elf64_Sym symbol{};
                std::memcpy(&symbol, symbols.data() + offset, sizeof symbol);
                if (symbol.st_shndx == SHN_UNDEF && symbol.st_name != 0)
                    linking.undefinedSymbols.push_back(textAt(strings, symbol.st_name));
            }
        }
    }
    return linking;
}

bool DynamicLinking::needs(std::string_view prefix) const {
    // Matching the beginning lets "libcurl.so" find "libcurl.so.4", whatever the version at the
    // end.
    return std::ranges::any_of(neededLibraries, [&](const std::string& name) { return name.starts_with(prefix); });
}

bool DynamicLinking::imports(std::string_view part) const {
    // Matching any part lets a fragment of a mangled name do: "6Locale15createCanonical" is found
    // in "_ZN6icu_746Locale15createCanonicalEPKc" without naming ICU's versioned namespace.
    return std::ranges::any_of(undefinedSymbols,
                               [&](const std::string& symbol) { return symbol.find(part) != std::string::npos; });
}

std::vector<std::string> DynamicLinking::faults(std::initializer_list<CalledLibrary> called) const {
    std::vector<std::string> found;
    for (const CalledLibrary& library : called) {
        // The two checks are independent: a library that is linked but whose function is not
        // referred to gives one line, and one that is missing altogether gives two.
        if (!imports(library.function)) found.push_back(std::string(library.function) + " is not called directly");
        if (!needs(library.library)) found.push_back(std::string(library.library) + " is not a needed library");
    }
    // A sanitized program carries the sanitizers' own dlopen, defined in it: there only a shared
    // library shows one opened by hand.
    if (std::ranges::find(undefinedSymbols, "dlopen") != undefinedSymbols.end())
        found.push_back("a library is opened by hand (dlopen)");
    return found;
}

std::vector<std::string> DynamicLinking::programFaults() const {
    std::vector<std::string> found = faults({
        {"libplist-2.0.so", "plist_to_xml"},
        {"liburiparser.so", "uriParseSingleUriExA"},
        {"libcurl.so", "curl_easy_init"},
        {"libicuuc.so", "6Locale15createCanonical"},
        {"libicui18n.so", "10DateFormat22createDateTimeInstance"},
        {"libVurizLocalization.so", "17VurizLocalization"},
    });
    // A program never looks for the test framework (a test program says it is one instead).
    if (imports("_ZN7testing")) found.push_back("the program refers to the test framework");
    return found;
}

}  // namespace TestSupport
