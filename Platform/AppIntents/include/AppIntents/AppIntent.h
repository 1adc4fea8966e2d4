// AppIntent: an action an app offers to the system — here, one a widget's button runs inside the
// extension without opening the app.
//
// An intent is a value type with a literal `title`, optionally `openAppWhenRun` (false when not
// given) and a synchronous `IntentResult perform() const`. `AnyAppIntent` holds any intent; its
// `perform` runs the intent's body off the main thread on the global concurrent queue and calls the
// completion there, as the platform runs intents on its general executor. `Button(intent, label)`
// makes a button that performs a copy of `intent` when tapped and records it, so that hosts and
// tests can read the intent back from the view tree (`ViewRef::buttonIntent`).
//
//   struct Ping { static constexpr std::string_view title = "Ping"; IntentResult perform() const; };
//   AppIntents::Button(Ping{}, Image::named("ping"))
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "DeclarativeUI/View.h"

namespace AppIntents {

// The result of an intent that returns no value and shows no dialog.
struct IntentResult {
    static IntentResult result() { return {}; }
    friend bool operator==(const IntentResult&, const IntentResult&) = default;
};

template <class I>
concept AppIntent = std::is_copy_constructible_v<I> && requires(const I& intent) {
    { I::title } -> std::convertible_to<std::string_view>;
    { intent.perform() } -> std::same_as<IntentResult>;
};

class AnyAppIntent {
public:
    // Never a copy: excluding AnyAppIntent first keeps its copy-constructibility out of the concept.
    template <class I>
        requires(!std::is_same_v<I, AnyAppIntent> && AppIntent<I>)
    AnyAppIntent(I intent)  // NOLINT(implicit): any intent is an AnyAppIntent
        : name_(DeclarativeUI::detail::typeName(typeid(I))),
          title_(I::title),
          openAppWhenRun_(openAppWhenRunOf<I>()),
          body_(std::make_shared<const std::function<IntentResult()>>([intent] { return intent.perform(); })) {}

    // Returns the intent's type name ("ExitVoiceModeIntent"), by which hosts find it.
    const std::string& name() const { return name_; }
    // Returns the title the system shows for the intent.
    const std::string& title() const { return title_; }
    // Returns whether running the intent brings the app to the foreground.
    bool openAppWhenRun() const { return openAppWhenRun_; }

    // Runs the intent on the global concurrent queue; calls `completion` (when given) there with
    // its result.
    void perform(std::function<void(IntentResult)> completion = {}) const;
    // Runs the intent as `perform` does and returns its result once it is done. Not on a worker of
    // the global queue.
    IntentResult performAndWait() const;

private:
    template <class I>
    static constexpr bool openAppWhenRunOf() {
        if constexpr (requires { I::openAppWhenRun; }) {
            return I::openAppWhenRun;
        } else {
            return false;
        }
    }

    std::string name_;
    std::string title_;
    bool openAppWhenRun_ = false;
    std::shared_ptr<const std::function<IntentResult()>> body_;
};

// Returns a button with `label` that performs `intent` when tapped, with the intent recorded.
DeclarativeUI::View Button(AnyAppIntent intent, DeclarativeUI::View label);

}  // namespace AppIntents
