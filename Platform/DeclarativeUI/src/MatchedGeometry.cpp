/*
 * Hands out namespace ids and attaches matched-geometry settings to a view as a modifier.
 */
#include "DeclarativeUI/MatchedGeometry.h"

#include <atomic>
#include <memory>

namespace DeclarativeUI {

NamespaceID NamespaceID::make() {
    // Counting starts at 1, and the atomic increment gives concurrent callers different ids.
    static std::atomic<std::uint64_t> next{1};
    return NamespaceID{next.fetch_add(1)};
}

View matchedGeometryEffect(const View& view, std::string id, NamespaceID ns, MatchedGeometryProperties properties,
                           UnitPoint anchor, MatchedGeometryRole role) {
    return view.modified(std::make_shared<MatchedGeometryEffectModifier>(std::move(id), ns, properties, anchor, role));
}

}  // namespace DeclarativeUI
