#include "TestSupport/DynamicLinking.h"

#include <elf.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace TestSupport {
namespace {

class ElfBytes {
public:
    explicit ElfBytes(const std::string& path) : path_(path) {
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        if (!file) throw std::runtime_error("cannot open " + path);
        bytes_.resize(static_cast<std::size_t>(file.tellg()));
        file.seekg(0);
        if (!file.read(bytes_.data(), static_cast<std::streamsize>(bytes_.size())))
            throw std::runtime_error("cannot read " + path);
    }

    template <typename T>
    T at(std::size_t offset) const {
        T value{};
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof value)
            throw std::runtime_error("truncated ELF file: " + path_);
        std::memcpy(&value, bytes_.data() + offset, sizeof value);
        return value;
    }

    // The NUL-terminated text at `offset` of the string table `table`.
    std::string text(const Elf64_Shdr& table, std::size_t offset) const {
        if (offset >= table.sh_size || table.sh_offset > bytes_.size() ||
            bytes_.size() - table.sh_offset < table.sh_size)
            throw std::runtime_error("string outside its table in " + path_);
        const char* start = bytes_.data() + table.sh_offset + offset;
        return std::string(start, strnlen(start, table.sh_size - offset));
    }

private:
    std::string path_;
    std::string bytes_;
};

}  // namespace

DynamicLinking DynamicLinking::read(const std::string& path) {
    const ElfBytes elf(path);
    const auto header = elf.at<Elf64_Ehdr>(0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error("not a 64-bit ELF file: " + path);
    const auto section = [&](std::size_t index) {
        return elf.at<Elf64_Shdr>(header.e_shoff + index * header.e_shentsize);
    };
    DynamicLinking linking;
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr table = section(i);
        if (table.sh_type == SHT_DYNAMIC) {
            const Elf64_Shdr strings = section(table.sh_link);
            for (std::size_t offset = 0; offset + sizeof(Elf64_Dyn) <= table.sh_size; offset += sizeof(Elf64_Dyn)) {
                const auto entry = elf.at<Elf64_Dyn>(table.sh_offset + offset);
                if (entry.d_tag == DT_NULL) break;
                if (entry.d_tag == DT_NEEDED) linking.neededLibraries.push_back(elf.text(strings, entry.d_un.d_val));
            }
        } else if (table.sh_type == SHT_DYNSYM) {
            const Elf64_Shdr strings = section(table.sh_link);
            for (std::size_t offset = sizeof(Elf64_Sym); offset + sizeof(Elf64_Sym) <= table.sh_size;
                 offset += sizeof(Elf64_Sym)) {
                const auto symbol = elf.at<Elf64_Sym>(table.sh_offset + offset);
                if (symbol.st_shndx == SHN_UNDEF && symbol.st_name != 0)
                    linking.undefinedSymbols.push_back(elf.text(strings, symbol.st_name));
            }
        }
    }
    return linking;
}

bool DynamicLinking::needs(std::string_view prefix) const {
    return std::ranges::any_of(neededLibraries, [&](const std::string& name) { return name.starts_with(prefix); });
}

bool DynamicLinking::imports(std::string_view name) const {
    return std::ranges::any_of(undefinedSymbols, [&](std::string_view symbol) {
        if (!symbol.starts_with(name)) return false;
        const std::string_view rest = symbol.substr(name.size());
        return rest.empty() ||
               (rest.size() > 1 && rest.front() == '_' &&
                std::all_of(rest.begin() + 1, rest.end(), [](unsigned char c) { return std::isdigit(c) != 0; }));
    });
}

bool DynamicLinking::importsContaining(std::string_view part) const {
    return std::ranges::any_of(undefinedSymbols,
                               [&](const std::string& symbol) { return symbol.find(part) != std::string::npos; });
}

}  // namespace TestSupport
