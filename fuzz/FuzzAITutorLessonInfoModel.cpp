// Fuzzes the AI-tutor lesson descriptor (decoded only) with its nested lesson info.
#include "FuzzSupport.hpp"
#include "SharedModels/AITutorLessonInfoModel.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto lesson = Foundation::JSONDecoder().decode<SharedModels::AITutorLessonInfoModel>(
            std::span<const std::uint8_t>(data, size));
        (void)SharedModels::wireValue(lesson.lessonInfo().lessonType());
    } catch (const Foundation::DecodingError&) {}
    return 0;
}
