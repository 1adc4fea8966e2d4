#include "Dispatch/BackgroundWork.h"

#include <mutex>
#include <utility>
#include <vector>

namespace Dispatch {

namespace {

struct Ends {
    std::mutex mutex;
    std::vector<std::function<void()>> ends;
    bool ended = false;
};

Ends& ends() {
    static auto* instance = new Ends;  // outlives the static objects: a part may register as they go
    return *instance;
}

}  // namespace

void atBackgroundWorkEnd(std::function<void()> end) {
    {
        std::lock_guard lock(ends().mutex);
        if (!ends().ended) {
            ends().ends.push_back(std::move(end));
            return;
        }
    }
    end();
}

void endBackgroundWork() {
    std::vector<std::function<void()>> taken;
    {
        std::lock_guard lock(ends().mutex);
        ends().ended = true;
        taken.swap(ends().ends);
    }
    for (auto end = taken.rbegin(); end != taken.rend(); ++end) (*end)();
}

}  // namespace Dispatch
