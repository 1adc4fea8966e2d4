// Fuzzes the up-next file as the widget reads it.
#include "FuzzSupport.hpp"
#include "SharedModels/CourseUpNextRemoteModel.hpp"
#include "SharedModels/LessonInfoModel.hpp"

// When decoding gives a model, each activity's lesson info is also converted to a LessonInfoModel,
// whose value is dropped: only the conversion is exercised.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto upNext = VurizFuzz::decodeAndRoundTrip<SharedModels::CourseUpNextRemoteModel>(data, size);
    if (upNext) {
        for (const auto& activity : upNext->activities) (void)SharedModels::LessonInfoModel(activity.lessonInfo);
    }
    return 0;
}
