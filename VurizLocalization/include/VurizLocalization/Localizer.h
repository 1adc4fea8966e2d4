// Localizer: the process-wide holder of the current language, through which every lookup goes.
//
// `current()` is created at its first use with the language matched from the user's languages
// (LANGUAGE's list, best first, unless the locale is "C"; else LC_ALL, LC_MESSAGES, LANG; English
// when nothing matches) and kept until `install` replaces it.
// A lookup reads the key from the current language's string-table folder, then from English's; a
// text that is missing, empty or equal to its key counts as absent, and the key itself is the last
// resort. Nothing fails and nothing is posted. `current`/`install` and the language are atomic, so
// they may change while other threads resolve texts.
//   Localizer::current()->set(VurizLanguage::korean);
#pragma once

#include <VurizLocalization/Export.h>
#include <VurizLocalization/VurizLanguage.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {
class Bundle;
}

namespace VurizLocalization {

class VURIZ_LOCALIZATION_EXPORT Localizer {
public:
    // Makes a localizer whose language is `initialLanguage()`.
    Localizer();
    virtual ~Localizer();
    Localizer(const Localizer&) = delete;
    Localizer& operator=(const Localizer&) = delete;

    // Returns the shared localizer, creating it at the first call.
    static std::shared_ptr<Localizer> current();
    // Makes `localizer` the shared one for every later resolution; the previous one is released
    // when nothing else holds it. A null localizer is ignored.
    static void install(std::shared_ptr<Localizer> localizer);
    // Returns the language that matches the user's first language, else the next one, and so on
    // (each tried against the languages in declaration order); English when none matches. The
    // user's languages are read afresh at each call: LANGUAGE ("fr:de:en"), unless the locale of
    // messages is "C" or "POSIX", else that locale (LC_ALL, LC_MESSAGES, LANG), as gettext reads
    // them (Foundation/LocaleEnvironment.h).
    static VurizLanguage initialLanguage();

    // Returns the language whose table is searched first.
    virtual VurizLanguage language() const;
    // Stores the language; nothing else (no notification, nothing cleared).
    virtual void set(VurizLanguage language);
    // Returns the text of `key` in `table` (none: the default table) of `bundle` (null: the library's
    // resource bundle): the current language's folder, then English's, then `key` itself.
    virtual std::string localizedString(std::string_view key, std::optional<std::string_view> table,
                                        const std::shared_ptr<Foundation::Bundle>& bundle) const;

private:
    std::atomic<VurizLanguage::Case> language_;
};

}  // namespace VurizLocalization
