// AppBundle: a bundle folder in a temporary directory with an Info.plist of the given version and
// build (each left out when none).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Bundle.h"
#include "Foundation/PropertyList.h"
#include "TestSupport/TemporaryFolder.h"

namespace VurizAnalytics::testing {

// Writes the plist to disk and then opens the folder as a bundle, so the temporary folder has to
// outlive any use of the result. Different names let one folder hold several bundles; repeating a
// name writes to the same Info.plist.
inline std::shared_ptr<Foundation::Bundle> appBundle(const TestSupport::TemporaryFolder& folder,
                                                     std::optional<std::string> version,
                                                     std::optional<std::string> build,
                                                     const std::string& name = "Vuriz.app") {
    const std::string path = folder.pathString() + "/" + name;
    std::filesystem::create_directories(path);
    Foundation::PlistValue::Dictionary info{{"CFBundleIdentifier", Foundation::PlistValue::string("com.vuriz.app")}};
    // None leaves the key out altogether, which is not the same as an empty text.
    if (version) info.emplace("CFBundleShortVersionString", Foundation::PlistValue::string(*version));
    if (build) info.emplace("CFBundleVersion", Foundation::PlistValue::string(*build));
    // Written before the bundle is opened, so that the bundle finds its Info.plist in place.
    Foundation::PropertyListSerialization::write(Foundation::PlistValue::dictionary(info), path + "/Info.plist",
                                                 Foundation::PropertyListFormat::xml);
    return Foundation::Bundle::atPath(path);
}

}  // namespace VurizAnalytics::testing
