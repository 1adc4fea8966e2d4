/*
 * Keeps one process-wide list of preview classes and turns it into catalogue entries. Registration
 * appends under the mutex, in call order and with repeats kept. Discovery works on a copy of the
 * list, so the classes' name functions run with the mutex free.
 */
#include <mutex>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"

namespace DebugScreenPreviews {

namespace {

// Built on first use, so registrations from any file's static initialisation find it ready.
struct Registry {
    std::mutex mutex;
    std::vector<RegisteredPreviewClass> classes;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

void registerPreviewClass(RegisteredPreviewClass previewClass) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.classes.push_back(std::move(previewClass));
}

std::vector<RegisteredPreviewClass> registeredPreviewClasses() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.classes;
}

// Escaping the section leaves its first bare underscore as the divider: section "a_b" with title
// "c" gives "a\_b_c", while section "a" with title "b_c" gives "a_b_c".
std::string DebugScreenPreview::key() const {
    std::string out;
    out.reserve(sectionName.size() + previewName.size() + 1);
    for (char c : sectionName) {
        if (c == '_' || c == '\\') out += '\\';
        out += c;
    }
    out += '_';
    out += previewName;
    return out;
}

std::vector<DebugScreenPreview> discoverPreviews() {
    std::vector<DebugScreenPreview> out;
    for (const auto& c : registeredPreviewClasses()) {
        if (c.className.find(debugScreenPreviewMarker) == std::string::npos) continue;
        out.push_back({c.previewName(), c.sectionName(), c.className, c.makeView, std::nullopt});
    }
    return out;
}

}  // namespace DebugScreenPreviews
