// Small value types: geometry helpers, view ids, environment storage, observable objects.
#include <cmath>
#include <ostream>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/ViewID.h"
#include "Foundation/FatalError.h"
#include "core/Evaluator.h"

namespace DeclarativeUI {

// Two equal infinities differ by NaN, which would fail the tolerance test, so infinite values are
// compared directly. The tolerance is absolute and does not grow with the size of the values.
bool nearlyEqual(CGFloat a, CGFloat b) {
    if (std::isinf(a) || std::isinf(b)) return a == b;
    return std::fabs(a - b) < 1e-6;
}
bool nearlyEqual(CGSize a, CGSize b) { return nearlyEqual(a.width, b.width) && nearlyEqual(a.height, b.height); }
bool nearlyEqual(const CGRect& a, const CGRect& b) {
    return nearlyEqual(a.origin.x, b.origin.x) && nearlyEqual(a.origin.y, b.origin.y) && nearlyEqual(a.size, b.size);
}

// A missing dimension prints as nil: width 100 without a height gives "(100 x nil)".
std::ostream& operator<<(std::ostream& os, const ProposedViewSize& p) {
    auto one = [&](std::optional<CGFloat> v) -> std::ostream& { return v ? (os << *v) : (os << "nil"); };
    os << '(';
    one(p.width) << " x ";
    return one(p.height) << ')';
}

// The prefix keeps the integer 1 and the string "1" apart, as "i:1" and "s:1".
std::string ViewID::text() const {
    if (auto* i = std::get_if<std::int64_t>(&value_)) return "i:" + std::to_string(*i);
    return "s:" + std::get<std::string>(value_);
}

// The pointer leads into the stored list, so it must not be kept across a put, which may release
// that list.
const std::any* EnvironmentValues::find(std::type_index key) const {
    if (!custom_) return nullptr;
    for (const auto& [k, v] : *custom_) {
        if (k == key) return &v;
    }
    return nullptr;
}

// Changes a copy of the list and then swaps it in, because copies of this environment may share
// the old list and must not see the new value. An existing key is overwritten, so each key appears
// once.
void EnvironmentValues::put(std::type_index key, std::any value) {
    auto copy = custom_ ? std::make_shared<std::vector<std::pair<std::type_index, std::any>>>(*custom_)
                        : std::make_shared<std::vector<std::pair<std::type_index, std::any>>>();
    for (auto& [k, v] : *copy) {
        if (k == key) {
            v = std::move(value);
            custom_ = std::move(copy);
            return;
        }
    }
    copy->emplace_back(key, std::move(value));
    custom_ = std::move(copy);
}

namespace detail {
ChangeSink::~ChangeSink() = default;
StateBoxBase::~StateBoxBase() = default;
void StateBoxBase::notify() const {
    // The sink is held weakly, so a box that outlives it can still change; the notice is then
    // dropped.
    if (auto s = sink.lock()) s->stateDidChange();
}
}  // namespace detail

ObservableObject::~ObservableObject() = default;

// The returned pointer is the subscription: the list keeps only a weak reference, so the handler
// stops being called once the caller lets go. Expired entries are cleared out at the next
// subscribe.
std::shared_ptr<void> ObservableObject::subscribe(std::function<void()> handler) {
    auto h = std::make_shared<std::function<void()>>(std::move(handler));
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [](const auto& w) { return w.expired(); });
    handlers_.push_back(h);
    return h;
}

// Collects the live handlers under the lock but calls them after it is released, so a handler may
// itself subscribe or notify without a deadlock. A handler let go during the loop still runs,
// because the local list keeps it alive.
void ObservableObject::objectWillChange() {
    std::vector<std::shared_ptr<std::function<void()>>> live;
    {
        std::lock_guard lock(mutex_);
        for (const auto& w : handlers_) {
            if (auto h = w.lock()) live.push_back(std::move(h));
        }
    }
    for (const auto& h : live) (*h)();
}

void Context::missingEnvironmentObject(const std::type_info& type) {
    Foundation::fatalError("No environment object of type " + std::string(detail::typeName(type)) +
                           " found. A parent view must provide it with environmentObject(_:).");
}

}  // namespace DeclarativeUI
