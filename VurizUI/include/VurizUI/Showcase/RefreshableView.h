// Content that can be thrown away and built anew, and content that owns one value through a binding.
//
// `RefreshableView` hands its content a refresh action; calling it gives the content a new identity,
// so the view framework discards it (all state inside included) and builds it again, with the
// default animation when `animateRefresh` is set. The action may be kept and called at any later
// time (main thread).
// `StatefulView` keeps one value in view state (seeded once, at first install) and builds its content
// from a binding to it.
//   RefreshableView{true, [](auto refresh) { return View(Button(refresh, Text("Again"))); }}
//   StatefulView<bool>{false, [](Binding<bool> on) { return View(Toggle(on)); }}
#pragma once

#include <functional>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

struct RefreshableView {
    bool animateRefresh = false;
    std::function<DeclarativeUI::View(std::function<void()> refresh)> content;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

template <class T>
struct StatefulView {
    T initialState;
    std::function<DeclarativeUI::View(DeclarativeUI::Binding<T>)> content;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const {
        return content(context.state(initialState).binding());
    }
};

}  // namespace VurizUI
