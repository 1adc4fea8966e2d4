// PreloadedLessonInfo: a shared holder pairing an AI-tutor lesson descriptor with the handle of the
// image-preloading task started for it.
//
// Created once, never changed, shared by reference (hold it in a std::shared_ptr); safe to share
// between threads. Releasing the last reference releases the task handle without cancelling the
// task: a running preload goes on until it ends or its creator cancels it.
//
//   auto preloaded = std::make_shared<PreloadedLessonInfo>(lesson, queue->async([] { preload(); }));
#pragma once

#include <memory>

#include "Dispatch/WorkItem.h"
#include "SharedModels/AITutorLessonInfoModel.hpp"

namespace SharedModels {

class PreloadedLessonInfo {
public:
    PreloadedLessonInfo(AITutorLessonInfoModel aiTutorLessonInfo, std::shared_ptr<Dispatch::WorkItem> imagePreloadTask)
        : aiTutorLessonInfo_(std::move(aiTutorLessonInfo)), imagePreloadTask_(std::move(imagePreloadTask)) {}
    PreloadedLessonInfo(const PreloadedLessonInfo&) = delete;
    PreloadedLessonInfo& operator=(const PreloadedLessonInfo&) = delete;

    const AITutorLessonInfoModel& aiTutorLessonInfo() const { return aiTutorLessonInfo_; }
    // Returns the preload task, or null when none was started.
    const std::shared_ptr<Dispatch::WorkItem>& imagePreloadTask() const { return imagePreloadTask_; }

private:
    const AITutorLessonInfoModel aiTutorLessonInfo_;
    const std::shared_ptr<Dispatch::WorkItem> imagePreloadTask_;
};

}  // namespace SharedModels
