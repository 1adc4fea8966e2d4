/*
 * Keeps a process-wide table of view builders, keyed by bundle path and nib name, and runs them to
 * create views. instantiate() looks the builder up, calls it with the owner, drops null results
 * and then wakes each view tree. loadNibView() does this for a controller and takes the first
 * view.
 */
#include "UIKit/UINib.h"

#include <map>
#include <utility>

#include "Foundation/Bundle.h"
#include "Foundation/FatalError.h"
#include "UIKit/UIViewController.h"
#include "nib/NibLoading.h"

namespace UIKit {

namespace detail {

std::string bundleKey(const std::shared_ptr<Foundation::Bundle>& bundle) {
    // A null bundle means the main one, so an entry registered with null is found when the main
    // bundle is passed, and the other way round.
    auto b = bundle ? bundle : Foundation::Bundle::main();
    return b ? b->bundlePath() : std::string();
}

std::string bundleDescription(const std::shared_ptr<Foundation::Bundle>& bundle) {
    return "NSBundle <" + bundleKey(bundle) + "> (loaded)";
}

namespace {

std::map<std::pair<std::string, std::string>, UINib::Builder>& registry() {
    // A static inside a function is built on first use, so registering works even during the
    // static initialization of another source file.
    static std::map<std::pair<std::string, std::string>, UINib::Builder> nibs;
    return nibs;
}

void wake(const std::shared_ptr<UIView>& view) {
    view->awakeFromNib();
    // Parents wake before their children. The list is a copy taken after the parent's call, so
    // views added there are woken too, and a child may change the hierarchy without disturbing the
    // loop.
    const auto children = view->subviews();
    for (const auto& child : children) wake(child);
}

}  // namespace

std::shared_ptr<UIView> loadNibView(const std::string& nibName, const std::shared_ptr<Foundation::Bundle>& bundle,
                                    UIViewController& owner) {
    // The owner must already be held by a shared_ptr, or shared_from_this() throws.
    auto views = UINib(nibName, bundle).instantiate(NibOwner(owner.shared_from_this()));
    return views.empty() ? nullptr : views.front();
}

}  // namespace detail

void UINib::registerNib(const std::string& name, const std::shared_ptr<Foundation::Bundle>& bundle, Builder builder) {
    detail::registry()[{detail::bundleKey(bundle), name}] = std::move(builder);
}

void UINib::unregisterNib(const std::string& name, const std::shared_ptr<Foundation::Bundle>& bundle) {
    detail::registry().erase({detail::bundleKey(bundle), name});
}

bool UINib::exists(const std::string& name, const std::shared_ptr<Foundation::Bundle>& bundle) {
    return detail::registry().contains({detail::bundleKey(bundle), name});
}

std::shared_ptr<UINib> UINib::nibWithName(std::string name, std::shared_ptr<Foundation::Bundle> bundle) {
    return std::make_shared<UINib>(std::move(name), std::move(bundle));
}

UINib::UINib(std::string name, std::shared_ptr<Foundation::Bundle> bundle)
    : name_(std::move(name)), bundle_(std::move(bundle)) {}

std::vector<std::shared_ptr<UIView>> UINib::instantiate(const NibOwner& owner) const {
    auto& nibs = detail::registry();
    auto it = nibs.find({detail::bundleKey(bundle_), name_});
    // An entry with an empty builder is treated like a missing one.
    if (it == nibs.end() || !it->second) {
        Foundation::fatalError("Could not load NIB in bundle: '" + detail::bundleDescription(bundle_) +
                               "' with name '" + name_ + "'");
    }
    auto builder = it->second;  // a builder may register other nibs while it runs
    auto views = builder(owner);
    // wake() dereferences each view, so nulls have to go first.
    std::erase(views, nullptr);
    for (const auto& view : views) detail::wake(view);
    return views;
}

}  // namespace UIKit
