// What the tests of the renderer processes watch them by (image/VectorRenderer.h): the processes
// started and those given a request, and whether one was waited for.
#pragma once

#include <errno.h>
#include <sys/wait.h>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "image/VectorRenderer.h"

namespace UIKit::image {

// The renderer processes started while it lives, and those given a request (a document, an
// animation's text or frame), each handed to `onStart` or `onDocument` first; `onSent` is handed
// each a whole document was sent to.
class Renderers {
public:
    explicit Renderers(std::function<void(int)> onStart = {}, std::function<void(int)> onDocument = {},
                       std::function<void(int)> onSent = {})
        : onStart_(std::move(onStart)), onDocument_(std::move(onDocument)), onSent_(std::move(onSent)) {
        setVectorRendererStartObserverForTesting([this](int pid) {
            {
                const std::lock_guard lock(mutex_);
                started_.push_back(pid);
            }
            if (onStart_) onStart_(pid);
        });
        setVectorRendererDocumentObserverForTesting([this](int pid) {
            {
                const std::lock_guard lock(mutex_);
                given_.push_back(pid);
            }
            if (onDocument_) onDocument_(pid);
        });
        if (onSent_) setVectorRendererSentObserverForTesting(onSent_);
    }
    ~Renderers() {
        setVectorRendererStartObserverForTesting({});
        setVectorRendererDocumentObserverForTesting({});
        setVectorRendererSentObserverForTesting({});
    }
    std::vector<int> started() const {
        const std::lock_guard lock(mutex_);
        return started_;
    }
    // The renderers the documents were given to, in order.
    std::vector<int> given() const {
        const std::lock_guard lock(mutex_);
        return given_;
    }

private:
    std::function<void(int)> onStart_, onDocument_, onSent_;
    mutable std::mutex mutex_;
    std::vector<int> started_, given_;
};

// Whether the process was waited for: nothing of it is left, not even its exit status.
inline bool waitedFor(int pid) { return waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD; }

}  // namespace UIKit::image
