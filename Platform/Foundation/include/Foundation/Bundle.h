// Bundle: a folder of code and resources — a program's bundle, an app extension (".appex"), a
// resource bundle (".bundle") or a localization folder (".lproj").
//
// Layout: "<bundle>/Info.plist" describes it; resources lie in the folder itself and in one
// "<code>.lproj" folder per localization; string tables are "<table>.strings" files (see
// StringsTable.h) inside those folders, or directly in a bundle opened at an ".lproj" folder.
// The main bundle is the folder of the running executable (/proc/self/exe), so an extension's
// main bundle is its ".appex" folder and the host application's bundle is two folders up
// ("<host>.app/PlugIns/<ext>.appex"). Tests point the main bundle elsewhere with
// `ScopedMainBundleOverride`. Bundles are shared objects, one per folder, and thread-safe;
// Info.plist and string tables are read at first use and read again when the file changes.
//
//   auto bundle = Bundle::atPath("/opt/Vuriz.app/Lib_Lib.bundle");
//   if (bundle) text = bundle->localizedString("greeting", std::nullopt, std::nullopt);
#pragma once

#include "Foundation/PropertyList.h"
#include "Foundation/StringsTable.h"
#include "Foundation/URL.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {

class Bundle {
public:
    // Returns the main bundle: the override of the innermost `ScopedMainBundleOverride`, else the
    // bundle of the running executable's folder.
    static std::shared_ptr<Bundle> main();
    // Returns the bundle of the running executable's folder, ignoring any override.
    static std::shared_ptr<Bundle> ofExecutable();
    // Returns the bundle of the folder at `path`, or null when no folder exists there. The same
    // folder always gives the same object.
    static std::shared_ptr<Bundle> atPath(std::string_view path);
    // As `atPath`, for a file URL; null for other URLs.
    static std::shared_ptr<Bundle> atURL(const URL& url);
    // Returns the bundle that holds the code at `address` (a function or object of a library): the
    // main bundle for the executable's own code, else the folder of the shared library.
    static std::shared_ptr<Bundle> containingAddress(const void* address);
    // Returns every loaded bundle: the main bundle.
    static std::vector<std::shared_ptr<Bundle>> allBundles();
    // Returns the folders of the loaded shared libraries outside the system library folders, in
    // load order, without repeats.
    static std::vector<std::shared_ptr<Bundle>> allFrameworks();

    // Returns the folder's absolute path, without a trailing "/".
    const std::string& bundlePath() const { return path_; }
    URL bundleURL() const;
    // Returns the folder that holds the resources: the bundle folder itself.
    std::optional<std::string> resourcePath() const { return path_; }
    std::optional<URL> resourceURL() const { return bundleURL(); }

    // Returns the Info.plist dictionary (empty when the file is missing or unreadable).
    PlistValue::Dictionary infoDictionary() const;
    // Returns the Info.plist value under `key`, or none.
    std::optional<PlistValue> objectForInfoDictionaryKey(std::string_view key) const;
    // Returns the localized Info.plist values: the entries of the "InfoPlist" string table of the
    // first preferred localization that has one (else of the bundle folder itself), as strings;
    // none when there is no such table.
    std::optional<PlistValue::Dictionary> localizedInfoDictionary() const;
    // Returns the "CFBundleIdentifier" string of Info.plist, or none.
    std::optional<std::string> bundleIdentifier() const;

    // Returns the path of the resource `name` + "." + `type` (just `name` when `type` is empty or
    // none) inside `subdirectory` (none: the resource folder), searching the resource folder first
    // and then the ".lproj" folders of `preferredLocalizations()`; none when nothing (file or
    // folder) exists there.
    std::optional<std::string> pathForResource(std::string_view name, std::optional<std::string_view> type,
                                               std::optional<std::string_view> subdirectory = std::nullopt) const;
    // As `pathForResource`, as a file URL.
    std::optional<URL> urlForResource(std::string_view name, std::optional<std::string_view> withExtension,
                                      std::optional<std::string_view> subdirectory = std::nullopt) const;

    // Returns the localization codes of the "<code>.lproj" folders, sorted.
    std::vector<std::string> localizations() const;
    // Returns Info.plist's "CFBundleDevelopmentRegion", else "en".
    std::string developmentLocalization() const;
    // Returns the localizations to search, best first: the user's language (LANGUAGE, LC_ALL,
    // LC_MESSAGES, LANG; exact code, then same language) when the bundle has it, then the
    // development localization when present.
    std::vector<std::string> preferredLocalizations() const;

    // Returns the string table `table` ("Localizable" when none) of `localization`, or of the
    // bundle folder itself when `localization` is none; null when the file is missing or malformed
    // (a malformed file is reported once on standard error).
    std::shared_ptr<const StringsTable> stringsTable(std::optional<std::string_view> table,
                                                     std::optional<std::string_view> localization) const;
    // Returns the text of `key` in table `table` ("Localizable" when none), searched in the
    // preferred localizations, then in the bundle folder itself. A missing entry gives `value` when
    // it is given and not empty, else `key`.
    std::string localizedString(std::string_view key, std::optional<std::string_view> value,
                                std::optional<std::string_view> table) const;
    // As above, in one localization only.
    std::string localizedString(std::string_view key, std::optional<std::string_view> value,
                                std::optional<std::string_view> table, std::string_view localization) const;

    explicit Bundle(std::string path);  // use `atPath`
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

private:
    struct Cache;
    std::string path_;
    std::unique_ptr<Cache> cache_;
};

// Makes `Bundle::main()` return `bundle` for the guard's lifetime (tests run from the build tree).
// Guards nest and must be destroyed in reverse order.
class ScopedMainBundleOverride {
public:
    explicit ScopedMainBundleOverride(std::shared_ptr<Bundle> bundle);
    ~ScopedMainBundleOverride();
    ScopedMainBundleOverride(const ScopedMainBundleOverride&) = delete;
    ScopedMainBundleOverride& operator=(const ScopedMainBundleOverride&) = delete;

private:
    std::shared_ptr<Bundle> previous_;
};

}  // namespace Foundation
