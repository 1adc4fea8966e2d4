// Fuzzes one course's next activity.
#include "FuzzSupport.hpp"
#include "SharedModels/CourseUpNextRemoteModel.hpp"

// Bytes that do not decode pass quietly, while a model changed by re-encoding aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)VurizFuzz::decodeAndRoundTrip<SharedModels::UpNextCourseRemoteModel>(data, size);
    return 0;
}
