#include "VurizLocalization/Localizer.h"

#include "VurizLocalization/BundleExt.h"
#include "language/LocaleIdentifiers.h"
#include "lookup/TableCache.h"

#include "Foundation/Unicode.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

namespace VurizLocalization {

namespace {

std::atomic<std::shared_ptr<Localizer>>& sharedLocalizer() {
    static std::atomic<std::shared_ptr<Localizer>> holder{std::make_shared<Localizer>()};
    return holder;
}

// Returns whether every byte of `text` is ASCII, eight bytes at a time.
bool isAscii(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        if ((word & 0x8080808080808080ULL) != 0) return false;
    }
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0x80) != 0) return false;
    }
    return true;
}

// Returns whether a table's text is the key itself (canonical equivalence). For an ASCII key (all
// catalogue keys) most texts are told apart without normalising: an equivalent text has at least
// as many bytes as the key and at most three per key character, and its first non-ASCII character
// must change under NFC (only a few do, such as U+212A KELVIN SIGN, which becomes "K"); a
// character that NFC keeps, or a mark, leaves a non-ASCII character in the normalised text.
bool isTheKey(std::string_view text, std::string_view key) {
    if (text == key) return true;
    if (!isAscii(key)) return Foundation::Unicode::canonicallyEquivalent(text, key);
    if (text.size() < key.size() || text.size() > 3 * key.size()) return false;
    std::size_t i = 0;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0x80) == 0) ++i;
    if (i == text.size()) return false;  // ASCII and different
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, static_cast<std::int32_t>(text.size()), c);
    if (c < 0 || u_getIntPropertyValue(c, UCHAR_NFC_QUICK_CHECK) != UNORM_NO) return false;
    return Foundation::Unicode::canonicallyEquivalent(text, key);
}

// Returns the usable text of `key` in one language folder: none when the folder, the table or the
// entry is missing, or the text is empty or the key itself.
std::optional<std::string> textInFolder(const std::shared_ptr<Foundation::Bundle>& bundle,
                                        std::string_view code, std::string_view key,
                                        std::optional<std::string_view> table) {
    const Foundation::StringsTable* strings = detail::cachedStringsTable(bundle, code, table);
    if (strings == nullptr) return std::nullopt;
    // Tables are keyed by std::string: reuse one probe per thread instead of allocating per lookup.
    thread_local std::string probe;
    probe.assign(key);
    const auto it = strings->find(probe);
    if (it == strings->end() || it->second.empty() || isTheKey(it->second, key)) return std::nullopt;
    return it->second;
}

}  // namespace

Localizer::Localizer() : language_(initialLanguage()) {}

Localizer::~Localizer() = default;

std::shared_ptr<Localizer> Localizer::current() {
    return sharedLocalizer().load();
}

void Localizer::install(std::shared_ptr<Localizer> localizer) {
    if (localizer) sharedLocalizer().store(std::move(localizer));
}

VurizLanguage Localizer::initialLanguage() {
    for (VurizLanguage language : VurizLanguage::allCases) {
        if (language.matchesLocale(detail::userLocaleIdentifier())) return language;
    }
    return VurizLanguage::english;
}

VurizLanguage Localizer::language() const {
    return language_.load(std::memory_order_relaxed);
}

void Localizer::set(VurizLanguage language) {
    language_.store(language, std::memory_order_relaxed);
}

std::string Localizer::localizedString(std::string_view key, std::optional<std::string_view> table,
                                       const std::shared_ptr<Foundation::Bundle>& bundle) const {
    const std::shared_ptr<Foundation::Bundle> source = bundle ? bundle : BundleExt::vurizLocalization();
    for (std::string_view code : {language().localizationsCode(), std::string_view("en")}) {
        if (auto text = textInFolder(source, code, key, table)) return std::move(*text);
    }
    return std::string(key);
}

}  // namespace VurizLocalization
