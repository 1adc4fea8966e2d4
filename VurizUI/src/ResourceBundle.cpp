/*
 * Finds the kit's resource bundle, trying the candidates derived from the address of a function in
 * this code, and ends the program if there is none.
 */
#include "VurizUI/ResourceBundle.h"

#include <memory>
#include <string>

#include "Foundation/FatalError.h"
#include "VurizDesignTokens/ResourceBundle.h"

namespace VurizUI {
namespace {

// The marker whose code address tells which bundle holds the kit.
struct BundleFinder {
    static void marker() {}
};

}  // namespace

const Foundation::Bundle& BundleExt::vurizUI() {
    // The search runs once, on the first call; the static pointer keeps the bundle alive, so the
    // returned reference stays valid.
    static const std::shared_ptr<Foundation::Bundle> bundle = [] {
        constexpr std::string_view name = "VurizUI_VurizUI";
        auto found = VurizDesignTokens::findResourceBundle(
            name,
            VurizDesignTokens::ResourceBundleCandidates::forCode(reinterpret_cast<const void*>(&BundleFinder::marker)));
        if (!found) Foundation::fatalError("unable to find bundle named " + std::string(name));
        return found;
    }();
    return *bundle;
}

}  // namespace VurizUI
