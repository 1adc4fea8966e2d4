/*
 * Holds the state behind the catalogue: the previews found at construction, the search text, the
 * pinned keys and the date each preview was last opened. Changes to pins and dates go through
 * setters that update the property and then write the same value to the app defaults. The pinned,
 * recent and sectioned lists are computed from the previews on each call. Opening dates live both
 * in the stored map and on the preview entries, so a change to the map must be followed by
 * applyRecentDates() before the recents list shows it.
 */
#include "DebugScreenPreviews/DebugScreenPreviewViewModel.h"

#include <algorithm>

namespace DebugScreenPreviews {

namespace AppDefaultsExt {

using VurizFoundation::AppDefaults;
using VurizFoundation::CodableDefaultsKey;
using VurizFoundation::DefaultsScope;

// The reader and the writer below share this one key object, so the stored name and scope cannot
// drift apart.
const CodableDefaultsKey<std::vector<std::string>>& debugScreenPreviewPinnedClassNamesKey() {
    static const CodableDefaultsKey<std::vector<std::string>> key{"DebugScreenPreviewPinnedClassNames",
                                                                  DefaultsScope::global};
    return key;
}

const CodableDefaultsKey<std::map<std::string, Foundation::Date>>& debugScreenPreviewRecentPreviewsKey() {
    static const CodableDefaultsKey<std::map<std::string, Foundation::Date>> key{"DebugScreenPreviewRecentPreviews",
                                                                                 DefaultsScope::global};
    return key;
}

std::optional<std::vector<std::string>> debugScreenPreviewPinnedClassNames(const AppDefaults& defaults) {
    return defaults.value(debugScreenPreviewPinnedClassNamesKey());
}

void setDebugScreenPreviewPinnedClassNames(AppDefaults& defaults,
                                           const std::optional<std::vector<std::string>>& value) {
    defaults.set(value, debugScreenPreviewPinnedClassNamesKey());
}

std::optional<std::map<std::string, Foundation::Date>> debugScreenPreviewRecentPreviews(const AppDefaults& defaults) {
    return defaults.value(debugScreenPreviewRecentPreviewsKey());
}

void setDebugScreenPreviewRecentPreviews(AppDefaults& defaults,
                                         const std::optional<std::map<std::string, Foundation::Date>>& value) {
    defaults.set(value, debugScreenPreviewRecentPreviewsKey());
}

}  // namespace AppDefaultsExt

namespace {

// The stable sort leaves equal titles in the order they came in. ASCII capitals sort before small
// letters, so "Zoo" precedes "apple".
void sortByTitle(std::vector<DebugScreenPreview>& previews) {
    // std::string compares its bytes as unsigned, so UTF-8 text sorts in code-point order.
    std::stable_sort(previews.begin(), previews.end(), [](const DebugScreenPreview& a, const DebugScreenPreview& b) {
        return a.previewName < b.previewName;
    });
}

}  // namespace

// Discovery runs once, here, so a class registered later is absent from this model. `appDefaults`
// must not be null, because the body dereferences it at once.
DebugScreenPreviewViewModel::DebugScreenPreviewViewModel(std::shared_ptr<VurizFoundation::AppDefaults> appDefaults,
                                                         std::shared_ptr<const Foundation::Clock> clock)
    : appDefaults_(std::move(appDefaults)),
      // The system clock lives for the whole program: it is referred to, not owned.
      clock_(clock ? std::move(clock)
                   : std::shared_ptr<const Foundation::Clock>(std::shared_ptr<const Foundation::Clock>(),
                                                              &Foundation::Clock::system())),
      previews_(*this, discoverPreviews()),
      searchText_(*this, {}),
      pinnedPreviewClassNames_(*this, {}),
      recentPreviews_(*this, {}) {
    const auto stored = AppDefaultsExt::debugScreenPreviewPinnedClassNames(*appDefaults_);
    // The setter writes straight back, so a first run stores an empty list, and repeats in a
    // stored list collapse.
    setPinnedPreviewClassNames(stored ? std::unordered_set<std::string>(stored->begin(), stored->end())
                                      : std::unordered_set<std::string>{});
    // The map must be loaded before the dates are applied, since the second call reads what the
    // first one set.
    loadRecentPreviews();
    applyRecentDates();
}

// The strings are DebugScreenPreview::key() values, not class names: togglePin() inserts keys and
// pinnedPreviews() looks them up. The list below is built from the property because `keys` has
// been moved from by then.
void DebugScreenPreviewViewModel::setPinnedPreviewClassNames(std::unordered_set<std::string> keys) {
    pinnedPreviewClassNames_.set(std::move(keys));
    // The set has no order; the stored list is sorted so that equal sets store equal data.
    std::vector<std::string> list(pinnedPreviewClassNames().begin(), pinnedPreviewClassNames().end());
    std::sort(list.begin(), list.end());
    AppDefaultsExt::setDebugScreenPreviewPinnedClassNames(*appDefaults_, list);
}

void DebugScreenPreviewViewModel::setRecentPreviews(std::map<std::string, Foundation::Date> recents) {
    recentPreviews_.set(std::move(recents));
    AppDefaultsExt::setDebugScreenPreviewRecentPreviews(*appDefaults_, recentPreviews());
}

// An empty search returns the previews in discovery order, any other search the matches sorted by
// title. Searching "DEM" gives the needle "dem", which the section "Demo" contains once
// lower-cased, so "Hello World" stays although its title does not match.
std::vector<DebugScreenPreview> DebugScreenPreviewViewModel::filteredPreviews() const {
    if (searchText().empty()) return previews();
    const std::string needle = lowercased(searchText());
    std::vector<DebugScreenPreview> kept;
    for (const auto& preview : previews()) {
        if (lowercased(preview.previewName).find(needle) != std::string::npos ||
            lowercased(preview.sectionName).find(needle) != std::string::npos) {
            kept.push_back(preview);
        }
    }
    sortByTitle(kept);
    return kept;
}

void DebugScreenPreviewViewModel::loadRecentPreviews() {
    auto stored = AppDefaultsExt::debugScreenPreviewRecentPreviews(*appDefaults_);
    setRecentPreviews(stored ? std::move(*stored) : std::map<std::string, Foundation::Date>{});
}

void DebugScreenPreviewViewModel::applyRecentDates() {
    for (std::size_t i = 0; i < previews().size(); ++i) {
        auto updated = previews();
        const auto found = recentPreviews().find(updated[i].key());
        // A key absent from the map clears the date, which is how clearRecents() empties the
        // recents list.
        updated[i].lastAccessedDate =
            found == recentPreviews().end() ? std::nullopt : std::optional<Foundation::Date>(found->second);
        previews_.set(std::move(updated));
    }
}

std::vector<DebugScreenPreview> DebugScreenPreviewViewModel::pinnedPreviews() const {
    std::vector<DebugScreenPreview> pinned;
    for (const auto& preview : previews()) {
        // A pinned key with no matching preview is passed over here but stays in the stored set.
        if (pinnedPreviewClassNames().contains(preview.key())) pinned.push_back(preview);
    }
    sortByTitle(pinned);
    return pinned;
}

std::vector<DebugScreenPreview> DebugScreenPreviewViewModel::recentlyOpenedPreviews() const {
    std::vector<DebugScreenPreview> opened;
    for (const auto& preview : previews()) {
        if (preview.lastAccessedDate) opened.push_back(preview);
    }
    // Newest first. Only previews with a date were collected, so both dereferences have a value.
    std::stable_sort(opened.begin(), opened.end(), [](const DebugScreenPreview& a, const DebugScreenPreview& b) {
        return *a.lastAccessedDate > *b.lastAccessedDate;
    });
    // Cutting after the sort drops the oldest entries.
    if (opened.size() > recentsListed) opened.resize(recentsListed);
    return opened;
}

// Rows keep the order of filteredPreviews(): discovery order without a search, title order during
// one. Only the sections themselves are sorted by name.
std::vector<DebugSection> DebugScreenPreviewViewModel::sections() const {
    std::vector<DebugSection> sections;
    for (auto& preview : filteredPreviews()) {
        auto it = std::find_if(sections.begin(), sections.end(),
                               [&](const DebugSection& s) { return s.sectionName == preview.sectionName; });
        if (it == sections.end()) {
            // Braced initialisers are evaluated left to right, so the section name is copied
            // before the preview is moved from.
            sections.push_back({preview.sectionName, {std::move(preview)}});
        } else {
            it->previews.push_back(std::move(preview));
        }
    }
    std::stable_sort(sections.begin(), sections.end(),
                     [](const DebugSection& a, const DebugSection& b) { return a.sectionName < b.sectionName; });
    return sections;
}

void DebugScreenPreviewViewModel::togglePin(const DebugScreenPreview& preview) {
    auto keys = pinnedPreviewClassNames();
    const std::string key = preview.key();
    // erase() returns 0 when the key was not pinned, and only then is it inserted.
    if (!keys.erase(key)) keys.insert(key);
    setPinnedPreviewClassNames(std::move(keys));
}

void DebugScreenPreviewViewModel::recordAccess(const DebugScreenPreview& preview) {
    auto recents = recentPreviews();
    // Reopening overwrites the date, so a preview has one entry however often it is opened. The
    // map itself is not cut to `recentsListed`; only the displayed list is.
    recents[preview.key()] = clock_->now();
    setRecentPreviews(std::move(recents));
    applyRecentDates();
}

void DebugScreenPreviewViewModel::clearRecents() {
    setRecentPreviews({});
    applyRecentDates();
}

}  // namespace DebugScreenPreviews
