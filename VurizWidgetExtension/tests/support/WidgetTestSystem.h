// A private system for one test: a temporary system root (standard defaults, app groups), a fixed
// time zone, and helpers to fill the app group the way the main app does.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/FileManager.h"
#include "Foundation/ProcessInfo.h"
#include "Foundation/UserDefaults.h"
#include "VurizEnvironment/BuildEnvironment.hpp"

namespace VurizWidgetExtension::testing {

class WidgetTestSystem {
public:
    explicit WidgetTestSystem(const char* timeZone = "Asia/Seoul")
        : root_(makeRoot()), rootGuard_("VURIZ_SYSTEM_ROOT", root_), zoneGuard_("TZ", timeZone) {}
    ~WidgetTestSystem() {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    WidgetTestSystem(const WidgetTestSystem&) = delete;
    WidgetTestSystem& operator=(const WidgetTestSystem&) = delete;

    const std::string& root() const { return root_; }

    // The app group's shared defaults (opened as the extension opens them).
    std::shared_ptr<Foundation::UserDefaults> suite() const {
        return Foundation::UserDefaults::suite(VurizEnvironment::appGroupIdentifier());
    }
    // The extension's own standard defaults.
    std::shared_ptr<Foundation::UserDefaults> standard() const { return Foundation::UserDefaults::standard(); }

    // Makes every app-group suite impossible to open: a file sits where their folders would go.
    void breakAppGroups() const {
        std::filesystem::create_directories(root_);
        std::FILE* file = std::fopen((std::filesystem::path(root_) / "AppGroups").c_str(), "w");
        if (file) std::fclose(file);
    }

    // Stores `json` as the streak model, as the main app does.
    void storeStreakJSON(const std::string& json) const {
        suite()->set("widget-streak-data",
                     Foundation::PlistValue::data(Foundation::PlistValue::Data(json.begin(), json.end())));
    }

private:
    static std::string makeRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vuriz-widget-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }
    std::string root_;
    Foundation::ScopedEnvironmentVariable rootGuard_;
    Foundation::ScopedEnvironmentVariable zoneGuard_;
};

}  // namespace VurizWidgetExtension::testing
