// Fuzzes the lesson info and its conversion to the apps' typed lesson.
#include "FuzzSupport.hpp"
#include "SharedModels/LessonInfoModel.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto remote = VurizFuzz::decodeAndRoundTrip<SharedModels::LessonInfoRemoteModel>(data, size);
    if (remote) {
        const SharedModels::LessonInfoModel lesson(*remote);
        (void)SharedModels::wireValue(lesson.lessonType());
    }
    return 0;
}
