#include "VurizNetworking/APIMultipartParameters.hpp"

#include <gtest/gtest.h>

namespace VurizNetworking {
namespace {

TEST(APIMultipartParameters, AudioPart) {
    const auto url = Foundation::URL::fileURLWithPath("/tmp/a.wav");
    EXPECT_EQ(APIMultipartParameters::audio(url, "wav").parts,
              std::vector{APIMultipartParameters::Part::file(url, "audio", "audio.wav", "audio/wav")});
    const auto empty = APIMultipartParameters::audio(url, "");
    ASSERT_EQ(empty.parts.size(), 1u);
    EXPECT_EQ(empty.parts[0].asFile()->fileName, "audio.");
    EXPECT_EQ(empty.parts[0].asFile()->mimeType, "audio/");
    EXPECT_TRUE(APIMultipartParameters::Part::data({1, 2}, "blob").isData());
}

}  // namespace
}  // namespace VurizNetworking
