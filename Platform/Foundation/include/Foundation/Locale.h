// Locale: a language and region setting that decides how dates, numbers and units are written.
//
// A locale is a plain value holding its canonical identifier in ICU's form with underscores
// ("ko-KR" -> "ko_KR"); the BCP 47 form uses hyphens. `current()` is the device's locale: ICU's
// default locale, which comes from the POSIX locale variables ("C" and "POSIX" read as
// "en_US_POSIX"). Unknown identifiers are kept (ICU answers with root data for them). Values are
// cheap to copy and thread-safe.
//
//   Foundation::Locale korean("ko-KR");   // korean.identifier() == "ko_KR", languageCode() == "ko"
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

class Locale {
public:
    // Makes the locale of `identifier` ("ko-KR", "zh_Hant_TW", "th_TH@calendar=gregorian").
    explicit Locale(std::string_view identifier);

    // Returns the device's locale, read afresh on every call.
    static Locale current();
    // Returns "en_US_POSIX": fixed English forms with ASCII digits, for texts that machines read.
    static Locale posix();

    // Returns the canonical identifier ("ko_KR").
    const std::string& identifier() const { return identifier_; }
    // Returns the BCP 47 form ("ko-KR").
    std::string bcp47Identifier() const;
    // Returns the language code ("ko"), or none for a locale without a language.
    std::optional<std::string> languageCode() const;
    // Returns the region code ("KR"), or none.
    std::optional<std::string> regionCode() const;
    // Returns the script code ("Hant" of "zh_Hant_TW"), or none for a locale without a script.
    std::optional<std::string> scriptCode() const;
    // Returns the identifier with the likely script and region added from CLDR's likely subtags
    // ("zh_HK" -> "zh_Hant_HK", "zh" -> "zh_Hans_CN"); the identifier itself when none are known.
    std::string maximalIdentifier() const;
    // Returns the ISO 4217 code of the region's currency ("KRW"), or none when the locale has no
    // region or the region has no currency.
    std::optional<std::string> currencyCode() const;

    friend bool operator==(const Locale&, const Locale&) = default;

private:
    std::string identifier_;
};

}  // namespace Foundation
