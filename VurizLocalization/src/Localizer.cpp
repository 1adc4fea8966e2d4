#include "VurizLocalization/Localizer.h"

#include "VurizLocalization/BundleExt.h"
#include "language/LocaleIdentifiers.h"
#include "lookup/TableCache.h"

#include "Foundation/Unicode.h"

namespace VurizLocalization {

namespace {

std::atomic<std::shared_ptr<Localizer>>& sharedLocalizer() {
    static std::atomic<std::shared_ptr<Localizer>> holder{std::make_shared<Localizer>()};
    return holder;
}

bool isAscii(std::string_view text) {
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0x80) != 0) return false;
    }
    return true;
}

// Returns whether a table's text is the key itself (canonical equivalence). A text that is
// equivalent to an ASCII key has at least as many bytes as the key and at most three per key
// character (a few single characters, such as U+212A KELVIN SIGN, normalise to one ASCII letter),
// so most texts are told apart without normalising.
bool isTheKey(std::string_view text, std::string_view key) {
    if (text == key) return true;
    if (isAscii(key) && (text.size() < key.size() || text.size() > 3 * key.size() || isAscii(text)))
        return false;
    return Foundation::Unicode::canonicallyEquivalent(text, key);
}

// Returns the usable text of `key` in one language folder: none when the folder, the table or the
// entry is missing, or the text is empty or the key itself.
std::optional<std::string> textInFolder(const std::shared_ptr<Foundation::Bundle>& bundle,
                                        std::string_view code, std::string_view key,
                                        std::optional<std::string_view> table) {
    const auto strings = detail::cachedStringsTable(bundle, code, table);
    if (!strings) return std::nullopt;
    const auto it = strings->find(std::string(key));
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
