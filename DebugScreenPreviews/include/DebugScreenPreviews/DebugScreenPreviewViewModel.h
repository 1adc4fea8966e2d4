// DebugScreenPreviewViewModel: the catalogue's state — the discovered previews, the search text, the
// pinned previews and the recently opened ones — and the lists the catalogue screen shows.
//
// Pins and recents are kept by preview key (`DebugScreenPreview::key()`) in the settings store, under
// the global scope: "DebugScreenPreviewPinnedClassNames" (a JSON array of keys) and
// "DebugScreenPreviewRecentPreviews" (a JSON object from key to the date of last opening, seconds
// since 2001). Every assignment of the pins or the recents stores them; stored data that does not
// decode reads as none and is overwritten when the model is made. The computed lists are worked out
// again on each read. Main thread only.
//   auto model = std::make_shared<DebugScreenPreviewViewModel>(defaults);
//   model->setSearchText("design");
//   for (const auto& section : model->sections()) show(section.sectionName, section.previews);
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DeclarativeUI/State.h"
#include "Foundation/Clock.h"
#include "Foundation/Date.h"
#include "VurizFoundation/AppDefaults.h"

namespace DebugScreenPreviews {

// One group of the catalogue list: the previews of one section, in the order they are listed.
struct DebugSection {
    std::string sectionName;
    std::vector<DebugScreenPreview> previews;
};

// The catalogue's two settings on the typed settings store.
namespace AppDefaultsExt {

const VurizFoundation::CodableDefaultsKey<std::vector<std::string>>& debugScreenPreviewPinnedClassNamesKey();
const VurizFoundation::CodableDefaultsKey<std::map<std::string, Foundation::Date>>&
debugScreenPreviewRecentPreviewsKey();

// Returns the stored pinned keys; none when absent or undecodable.
std::optional<std::vector<std::string>> debugScreenPreviewPinnedClassNames(
    const VurizFoundation::AppDefaults& defaults);
// Stores the pinned keys; none removes the entry.
void setDebugScreenPreviewPinnedClassNames(VurizFoundation::AppDefaults& defaults,
                                           const std::optional<std::vector<std::string>>& value);
// Returns the stored recents (key to date of last opening); none when absent or undecodable.
std::optional<std::map<std::string, Foundation::Date>> debugScreenPreviewRecentPreviews(
    const VurizFoundation::AppDefaults& defaults);
// Stores the recents; none removes the entry.
void setDebugScreenPreviewRecentPreviews(VurizFoundation::AppDefaults& defaults,
                                         const std::optional<std::map<std::string, Foundation::Date>>& value);

}  // namespace AppDefaultsExt

class DebugScreenPreviewViewModel : public DeclarativeUI::ObservableObject {
public:
    // The most recently opened previews listed.
    static constexpr std::size_t recentsListed = 5;

    // Discovers the previews, then reads the pins and the recents from `appDefaults` and stores them
    // back. `clock` tells the time of an opening (kept by the model; null: the system clock).
    explicit DebugScreenPreviewViewModel(std::shared_ptr<VurizFoundation::AppDefaults> appDefaults,
                                         std::shared_ptr<const Foundation::Clock> clock = nullptr);

    // Returns the registered previews, in registration order (see DebugScreenPreview.h).
    static std::vector<DebugScreenPreview> discoverPreviews() { return DebugScreenPreviews::discoverPreviews(); }

    const std::vector<DebugScreenPreview>& previews() const { return previews_.get(); }
    const std::string& searchText() const { return searchText_.get(); }
    void setSearchText(std::string text) { searchText_.set(std::move(text)); }
    const std::shared_ptr<VurizFoundation::AppDefaults>& appDefaults() const { return appDefaults_; }
    // The pinned preview keys (named as the setting that stores them).
    const std::unordered_set<std::string>& pinnedPreviewClassNames() const { return pinnedPreviewClassNames_.get(); }
    // Replaces the pins and stores them.
    void setPinnedPreviewClassNames(std::unordered_set<std::string> keys);
    // Preview key to the date it was last opened.
    const std::map<std::string, Foundation::Date>& recentPreviews() const { return recentPreviews_.get(); }
    // Replaces the recents and stores them.
    void setRecentPreviews(std::map<std::string, Foundation::Date> recents);

    // Returns every preview while the search text is empty (registration order); otherwise those whose
    // title, or else section, contains the lower-cased search text once lower-cased, sorted by title
    // in code-point order (stable).
    std::vector<DebugScreenPreview> filteredPreviews() const;
    // Reads the recents from the store (none: empty) and stores them back.
    void loadRecentPreviews();
    // Sets each preview's `lastAccessedDate` from the recents.
    void applyRecentDates();
    // Returns every preview whose key is pinned, sorted by title (searching does not hide them).
    std::vector<DebugScreenPreview> pinnedPreviews() const;
    // Returns the previews opened most recently, newest first, at most `recentsListed`.
    std::vector<DebugScreenPreview> recentlyOpenedPreviews() const;
    // Returns `filteredPreviews()` grouped by exact section name, sections sorted by name.
    std::vector<DebugSection> sections() const;
    // Pins the preview's key, or unpins it when pinned.
    void togglePin(const DebugScreenPreview& preview);
    // Records that the preview was opened now.
    void recordAccess(const DebugScreenPreview& preview);
    // Forgets every opening; pins stay.
    void clearRecents();

private:
    std::shared_ptr<VurizFoundation::AppDefaults> appDefaults_;
    std::shared_ptr<const Foundation::Clock> clock_;
    DeclarativeUI::Published<std::vector<DebugScreenPreview>> previews_;
    DeclarativeUI::Published<std::string> searchText_;
    DeclarativeUI::Published<std::unordered_set<std::string>> pinnedPreviewClassNames_;
    DeclarativeUI::Published<std::map<std::string, Foundation::Date>> recentPreviews_;
};

// Returns `text` lower-cased by the full Unicode mapping of the root locale ("İ" becomes two scalars).
std::string lowercased(std::string_view text);
// Returns whether `a` and `b` are equal once both are case-folded (full folding).
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace DebugScreenPreviews
