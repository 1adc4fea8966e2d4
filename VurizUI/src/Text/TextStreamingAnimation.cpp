/*
 * Reveals text piece by piece as it arrives. Appending adds to the received text and starts a loop
 * of main-queue ticks if none is running; each tick moves the displayed text closer to the
 * received text and schedules the next, until the two match and the loop ends. Setting, clearing
 * and stopping cancel the loop before they change any state, so an old tick can't overwrite the
 * new one. At most one task is current at a time.
 */
#include "VurizUI/Text/TextStreamingAnimation.h"

#include <algorithm>
#include <chrono>

#include "Dispatch/MainQueue.h"
#include "Dispatch/WorkItem.h"
#include "Foundation/NSAttributedString.h"
#include "Foundation/Unicode.h"
#include "VurizFoundation/TextMarkup.h"

namespace VurizUI {

// One reveal loop: cancelled by set, clear and stop; its pending tick is dropped with it.
struct TextStreamingAnimation::RevealTask {
    bool cancelled = false;
    std::shared_ptr<Dispatch::WorkItem> pendingTick;
};

std::shared_ptr<TextStreamingAnimation> TextStreamingAnimation::create() {
    // The ticks reach the object through weak_from_this, which works only when a shared_ptr owns
    // it.
    return std::shared_ptr<TextStreamingAnimation>(new TextStreamingAnimation());
}

void TextStreamingAnimation::append(const std::string& text, const std::function<void()>& completion) {
    originalText_ += text;
    // A running loop needs no restart: each tick reads the received text afresh and so picks up
    // the new piece.
    if (!animationTask_) {
        isAnimating_.set(true);
        animationTask_ = std::make_shared<RevealTask>();
        scheduleTick(weak_from_this(), animationTask_);
    }
    // Called at once, when the text has been stored but not yet revealed.
    if (completion) completion();
}

void TextStreamingAnimation::set(const std::string& text) {
    cancelTask();
    originalText_ = text;
    displayedText_.set(text);
    isAnimating_.set(false);
}

void TextStreamingAnimation::clear() {
    cancelTask();
    // No loop runs at this point, so the flag stays true until a later append has been fully
    // revealed, or until set or stop is called.
    isAnimating_.set(true);
    originalText_.clear();
    displayedText_.set(std::string());
}

// The displayed text stays where the reveal had got to; a later append starts a new loop that
// carries on from there.
void TextStreamingAnimation::stop() {
    cancelTask();
    isAnimating_.set(false);
}

void TextStreamingAnimation::cancelTask() {
    if (!animationTask_) return;
    // The flag is needed besides cancelling the item: a tick that is already running has dropped
    // its pending item and can only notice the cancellation here.
    animationTask_->cancelled = true;
    if (animationTask_->pendingTick) animationTask_->pendingTick->cancel();
    animationTask_.reset();
}

void TextStreamingAnimation::scheduleTick(const std::weak_ptr<TextStreamingAnimation>& weakSelf,
                                          const std::shared_ptr<RevealTask>& task) {
    // The tick holds the loop weakly too: the object owns it, so nothing keeps a released object's
    // loop alive.
    std::weak_ptr<RevealTask> weakTask = task;
    task->pendingTick =
        Dispatch::MainQueue::shared()->asyncAfter(std::chrono::milliseconds(tickMilliseconds), [weakSelf, weakTask] {
            if (const auto task = weakTask.lock()) tick(weakSelf, task);
        });
}

void TextStreamingAnimation::tick(const std::weak_ptr<TextStreamingAnimation>& weakSelf,
                                  const std::shared_ptr<RevealTask>& task) {
    // This item is the one now running, so it is no longer pending and cancelTask has nothing to
    // cancel.
    task->pendingTick.reset();
    const auto self = weakSelf.lock();
    if (!self || task->cancelled) return;

    // The boundaries are byte offsets including both the start and the end, so there is one more
    // than there are characters: "abc" has 0, 1, 2, 3 and a total of 3.
    const std::vector<std::size_t> bounds = Foundation::Unicode::graphemeBoundaries(self->originalText_);
    const long total = static_cast<long>(bounds.size()) - 1;
    const long shown = static_cast<long>(Foundation::Unicode::graphemeCount(self->displayedText_.get()));
    const long backlog = total - shown;
    if (backlog <= 0) {
        // A piece that only extended the last character adds no character to reveal; show it too, so
        // the reveal always ends on exactly what was received.
        if (self->displayedText_.get() != self->originalText_) self->displayedText_.set(self->originalText_);
        // The task is released before the flag changes, so that an append made in response to the
        // flag finds no task and starts a new loop.
        self->animationTask_.reset();
        self->isAnimating_.set(false);
        return;
    }
    // The minimum keeps the index within the boundaries however large the step is. Cutting at a
    // boundary means a multi-byte character is never shown in part.
    const long count = std::min(total, shown + stepSize(backlog));
    self->displayedText_.set(self->originalText_.substr(0, bounds[static_cast<std::size_t>(count)]));
    // Updating the displayed text may lead an observer to stop or replace the loop; without this
    // check a cancelled task would schedule another tick.
    if (task->cancelled) return;
    scheduleTick(weakSelf, task);
}

std::optional<Foundation::AttributedString> TextStreamingAnimation::boldStyledText(
    const std::optional<std::string>& text, const std::optional<DeclarativeUI::Font>& font,
    const DeclarativeUI::Font& boldFont) {
    const auto parsed = VurizFoundation::StringParser::parseBoldWords(text);
    if (!parsed) return std::nullopt;
    const std::string fontKey(Foundation::NSAttributedStringKey::font);
    Foundation::NSMutableAttributedString styled(parsed->string);
    // The base font must cover the whole text first, since the bold font then replaces it on its
    // ranges; the other way round it would erase the bold.
    if (font) styled.addAttribute(fontKey, *font, {0, styled.length()});
    for (const auto& range : parsed->boldRanges) {
        // Ranges that leave the text or split a character are skipped.
        if (!Foundation::Unicode::byteRange(parsed->string, range)) continue;
        styled.addAttribute(fontKey, boldFont, range);
    }
    return Foundation::AttributedString(styled);
}

}  // namespace VurizUI
