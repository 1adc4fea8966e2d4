#include "DeclarativeUI/InterfaceLanguage.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace DeclarativeUI {

namespace {

const std::string kNone;

std::atomic<const std::string*>& current() {
    static std::atomic<const std::string*> language{&kNone};
    return language;
}

}  // namespace

void setInterfaceLanguage(std::string_view language) {
    // Every language set is kept, so a reader may go on using the one it read. Never destroyed: texts
    // are drawn and measured while statics are destroyed at exit.
    static std::mutex mutex;
    static auto* const kept = new std::set<std::string, std::less<>>;
    std::lock_guard lock(mutex);
    auto it = kept->find(language);
    if (it == kept->end()) it = kept->emplace(language).first;
    current().store(&*it, std::memory_order_release);
}

std::string_view interfaceLanguage() { return *current().load(std::memory_order_acquire); }

}  // namespace DeclarativeUI
