/*
 * Gathers bundle, system and device facts into one value, on the main thread. Info dictionary
 * texts go through `stringInfo`, which treats a missing key and a non-string value alike, and the
 * combined version text is built last from the parts already read.
 */
#include "VurizFoundation/AppStaticData.h"

#include "Dispatch/Queue.h"
#include "Foundation/Bundle.h"
#include "Foundation/FatalError.h"
#include "Foundation/Unicode.h"
#include "UIKit/UIDevice.h"
#include "VurizFoundation/DeviceUtilities.h"

namespace VurizFoundation {

namespace {

std::optional<std::string> stringInfo(const std::shared_ptr<Foundation::Bundle>& bundle, std::string_view key) {
    if (!bundle) return std::nullopt;
    const auto value = bundle->objectForInfoDictionaryKey(key);
    if (!value || !value->isString()) return std::nullopt;
    return *value->asString();
}

}  // namespace

AppStaticData AppStaticData::current() {
    if (!Dispatch::isMainThread()) Foundation::fatalError("AppStaticData.current() must be called on the main thread");
    const auto bundle = Foundation::Bundle::main();
    AppStaticData data;
    const auto identifier = bundle ? bundle->bundleIdentifier() : std::nullopt;
    // An absent identifier and an empty one both give the fallback.
    data.bundleId = identifier && !identifier->empty() ? *identifier : fallbackBundleId;
    data.versionString = stringInfo(bundle, "CFBundleShortVersionString");
    if (bundle) {
        // Read from the dictionary itself, not through `stringInfo`; a non-string value leaves
        // `buildString` unset.
        const auto info = bundle->infoDictionary();
        if (auto it = info.find("CFBundleVersion"); it != info.end() && it->second.isString()) {
            data.buildString = *it->second.asString();
        }
    }
    auto& device = UIKit::UIDevice::current();
    data.systemName = device.systemName();
    data.systemVersion = device.systemVersion();
    data.systemNameAndVersion = data.systemName + " " + data.systemVersion;
    if (auto commit = stringInfo(bundle, "BuildCommitSHA")) {
        // Cuts by grapheme clusters, so "0123456789ab" becomes "0123456".
        data.buildCommitSHA = std::string(Foundation::Unicode::graphemePrefix(*commit, 7));
    }
    data.deviceModelIdentifier = UIDeviceExt::modelIdentifier();
    // Needs both parts: "3.14.2" and "512" give "v3.14.2 (512)".
    if (data.versionString && data.buildString) {
        data.versionAndBuild = "v" + *data.versionString + " (" + *data.buildString + ")";
    }
    return data;
}

}  // namespace VurizFoundation
