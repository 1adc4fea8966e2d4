/*
 * Maps UTF-8 text to lower case or to its case-folded form through ICU. Both public functions
 * convert to UTF-16, run the shared mapped() and convert back to UTF-8.
 */
#include "Foundation/CaseMapping.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "Foundation/Unicode.h"

namespace Foundation::Unicode {

namespace {

enum class Mapping { lower, fold };

// The result can be longer than the source, so the first try has 8 spare units. Nine "ß" fold to
// 18 units but get room for 17; ICU then reports the needed length and the second try uses it.
std::u16string mapped(std::string_view text, Mapping mapping) {
    const std::u16string source = utf16(text);
    std::u16string out(source.size() + 8, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = mapping == Mapping::lower
                                   ? u_strToLower(out.data(), static_cast<int32_t>(out.size()), source.data(),
                                                  static_cast<int32_t>(source.size()), "", &status)
                                   : u_strFoldCase(out.data(), static_cast<int32_t>(out.size()), source.data(),
                                                   static_cast<int32_t>(source.size()), U_FOLD_CASE_DEFAULT, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.assign(static_cast<std::size_t>(length), u'\0');
            continue;
        }
        // Any other ICU failure gives back the text unmapped, so callers see no error.
        if (U_FAILURE(status)) return source;
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
    return source;
}

}  // namespace

std::string lowercased(std::string_view text) { return utf8(mapped(text, Mapping::lower)); }

std::string caseFolded(std::string_view text) { return utf8(mapped(text, Mapping::fold)); }

}  // namespace Foundation::Unicode
