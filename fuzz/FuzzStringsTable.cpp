// Fuzzes the string-table reader with arbitrary bytes (a ".strings" file of a resource bundle):
// nothing may crash, only StringsTableParseError may stop a read, every key and text it returns is
// UTF-8, and a table written back with every character escaped reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "Foundation/StringsTable.h"
#include "Foundation/Unicode.h"
#include "FuzzSupport.hpp"

namespace {

// Returns `text` as a quoted string of the table format: quotes and backslashes escaped, control
// characters as octal escapes.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Foundation::StringsTable table;
    try {
        table = Foundation::parseStringsTable(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Foundation::StringsTableParseError&) { return 0; }
    std::string written;
    for (const auto& [key, text] : table) {
        if (!Foundation::Unicode::isValidUTF8(key) || !Foundation::Unicode::isValidUTF8(text)) {
            VurizFuzz::fail("a table entry is not UTF-8", key);
        }
        written += quoted(key) + " = " + quoted(text) + ";\n";
    }
    try {
        const Foundation::StringsTable back = Foundation::parseStringsTable(written);
        if (std::map(back.begin(), back.end()) != std::map(table.begin(), table.end())) {
            VurizFuzz::fail("a written table reads back changed", written);
        }
    } catch (const Foundation::StringsTableParseError& error) {
        VurizFuzz::fail("a written table does not read back", written + "\n" + error.what());
    }
    return 0;
}
