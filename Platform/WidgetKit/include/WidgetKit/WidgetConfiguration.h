// WidgetConfiguration: one widget kind as a bundle declares it — its provider, the content built for
// each entry, its gallery texts, families and margins.
//
// `StaticConfiguration(kind, provider, content)` makes a configuration without user-editable options
// from a typed provider and a content function; the result is type-erased so that a bundle can hold
// widgets of any entry type. The settings below return changed copies, as the platform's
// configuration modifiers do. Entries come back as `AnyTimelineEntry`: their date, a function that
// builds the content (call it on the main thread) and, for entries that can be encoded (Coding.h),
// a function that writes their fields as JSON.
//
//   auto config = StaticConfiguration("streak", provider, [](const Entry& e) { return EntryView{e}; })
//                     .configurationDisplayName("Streak")
//                     .supportedFamilies({WidgetFamily::systemSmall, WidgetFamily::systemMedium});
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DeclarativeUI/View.h"
#include "Foundation/JSONEncoder.h"
#include "WidgetKit/Timeline.h"
#include "WidgetKit/TimelineProvider.h"
#include "WidgetKit/WidgetFamily.h"

namespace WidgetKit {

// One entry of any widget: its date, its content and (when it can be encoded) its fields.
struct AnyTimelineEntry {
    Foundation::Date date;
    // Builds the widget's content for the entry. Main thread only.
    std::function<DeclarativeUI::View()> content;
    // Writes the entry's fields as JSON with the given encoder; empty when the entry type has no coding.
    std::function<std::string(const Foundation::JSONEncoder&)> json;
};

// A timeline of any widget.
struct AnyTimeline {
    std::vector<AnyTimelineEntry> entries;
    TimelineReloadPolicy policy = TimelineReloadPolicy::atEnd();
};

class WidgetConfiguration {
public:
    // The provider's three requests, type-erased (see TimelineProvider for their contract).
    struct Source {
        std::function<AnyTimelineEntry(const TimelineProviderContext&)> placeholder;
        std::function<void(const TimelineProviderContext&, std::function<void(AnyTimelineEntry)>)> snapshot;
        std::function<void(const TimelineProviderContext&, std::function<void(AnyTimeline)>)> timeline;
    };

    WidgetConfiguration(std::string kind, Source source);

    // Returns the kind the app reloads the widget by.
    const std::string& kind() const { return kind_; }
    // Returns the gallery name and description (empty until set).
    const std::string& displayName() const { return displayName_; }
    const std::string& description() const { return description_; }
    // Returns the families offered, in order: by default every system family.
    const std::vector<WidgetFamily>& supportedFamilies() const { return families_; }
    // Returns whether `family` is offered.
    bool supports(WidgetFamily family) const;
    // Returns whether the system's content margins are off (the content reaches the edges).
    bool isContentMarginsDisabled() const { return contentMarginsDisabled_; }
    // Returns whether the system may remove the widget's container background.
    bool isContainerBackgroundRemovable() const { return containerBackgroundRemovable_; }

    // Return a copy with the setting changed.
    WidgetConfiguration configurationDisplayName(std::string name) const;
    WidgetConfiguration description(std::string text) const;
    WidgetConfiguration supportedFamilies(std::vector<WidgetFamily> families) const;
    WidgetConfiguration contentMarginsDisabled() const;
    WidgetConfiguration containerBackgroundRemovable(bool removable) const;

    // Forward the requests to the provider.
    AnyTimelineEntry placeholder(const TimelineProviderContext& context) const;
    void getSnapshot(const TimelineProviderContext& context, std::function<void(AnyTimelineEntry)> completion) const;
    void getTimeline(const TimelineProviderContext& context, std::function<void(AnyTimeline)> completion) const;

private:
    std::string kind_;
    Source source_;
    std::string displayName_;
    std::string description_;
    std::vector<WidgetFamily> families_;
    bool contentMarginsDisabled_ = false;
    bool containerBackgroundRemovable_ = true;
};

namespace detail {

template <TimelineEntry E, class Content>
AnyTimelineEntry eraseEntry(E entry, const std::shared_ptr<const Content>& content) {
    AnyTimelineEntry erased;
    erased.date = entry.date;
    if constexpr (requires { E::codingFields(); }) {
        erased.json = [entry](const Foundation::JSONEncoder& encoder) { return encoder.encodeToString(entry); };
    }
    erased.content = [entry = std::move(entry), content] { return DeclarativeUI::View((*content)(entry)); };
    return erased;
}

}  // namespace detail

// Returns the configuration of widget `kind` whose entries come from `provider` and are shown as
// `content(entry)`.
template <class Provider, class Content>
WidgetConfiguration StaticConfiguration(std::string kind, std::shared_ptr<const Provider> provider, Content content) {
    using E = typename Provider::Entry;
    auto shared = std::make_shared<const Content>(std::move(content));
    WidgetConfiguration::Source source;
    source.placeholder = [provider, shared](const TimelineProviderContext& context) {
        return detail::eraseEntry(provider->placeholder(context), shared);
    };
    source.snapshot = [provider, shared](const TimelineProviderContext& context,
                                         std::function<void(AnyTimelineEntry)> completion) {
        provider->getSnapshot(context, [shared, completion = std::move(completion)](E entry) {
            completion(detail::eraseEntry(std::move(entry), shared));
        });
    };
    source.timeline = [provider, shared](const TimelineProviderContext& context,
                                         std::function<void(AnyTimeline)> completion) {
        provider->getTimeline(context, [shared, completion = std::move(completion)](Timeline<E> timeline) {
            AnyTimeline erased{{}, timeline.policy};
            for (auto& entry : timeline.entries) erased.entries.push_back(detail::eraseEntry(std::move(entry), shared));
            completion(std::move(erased));
        });
    };
    return WidgetConfiguration(std::move(kind), std::move(source));
}

}  // namespace WidgetKit
