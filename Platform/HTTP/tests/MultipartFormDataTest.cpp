/*
 * Holds the multipart encoder to a hand-written body, byte for byte, with the in-memory encoding
 * and the file writer compared to the same string. The boundary is fixed where the full text
 * matters and left to the form where its randomness is the subject.
 */
#include "HTTP/MultipartFormData.h"

#include <gtest/gtest.h>

#include <fstream>

#include "HTTP/HTTPClientError.h"
#include "TestSupport/TemporaryFolder.h"

namespace HTTP {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(MultipartFormData, EncodesPartsInOrderBetweenBoundaries) {
    TestSupport::TemporaryFolder folder;
    const auto file = folder.path() / "a.wav";
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // form reads them.
    std::ofstream(file, std::ios::binary) << "RIFF";
    MultipartFormData form("B");
    form.append(bytes("hello"), "text");
    form.append(file, "audio", "audio.wav", "audio/wav");
    form.append(bytes("{}"), "meta", "m.json", "application/json");
    const std::string expected =
        "--B\r\nContent-Disposition: form-data; name=\"text\"\r\n\r\nhello"
        "\r\n--B\r\nContent-Disposition: form-data; name=\"audio\"; filename=\"audio.wav\"\r\nContent-Type: audio/wav\r\n\r\nRIFF"
        "\r\n--B\r\nContent-Disposition: form-data; name=\"meta\"; filename=\"m.json\"\r\nContent-Type: application/json\r\n\r\n{}"
        "\r\n--B--\r\n";
    const auto encoded = form.encode();
    EXPECT_EQ(std::string(encoded.begin(), encoded.end()), expected);
    EXPECT_EQ(form.contentLength(), expected.size());
    EXPECT_EQ(form.contentType(), "multipart/form-data; boundary=B");

    const auto written = folder.path() / "form";
    form.writeEncodedData(written);
    std::ifstream in(written, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
}

TEST(MultipartFormData, BoundariesAreRandomPerForm) {
    EXPECT_NE(MultipartFormData().boundary(), MultipartFormData().boundary());
    EXPECT_TRUE(MultipartFormData().boundary().starts_with("vuriz.boundary."));
}

TEST(MultipartFormData, AMissingFileFailsTheEncodingAndLeavesNoFile) {
    TestSupport::TemporaryFolder folder;
    MultipartFormData form;
    // Appending a path that doesn't exist must not throw here; the failure belongs to the encoding
    // below.
    form.append(folder.path() / "missing", "f", "f", "text/plain");
    EXPECT_THROW((void)form.encode(), HTTPClientError);
    EXPECT_THROW(form.writeEncodedData(folder.path() / "out"), HTTPClientError);
    // The failed write may not leave a partial file that a caller could take for a finished form.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out"));
}

}  // namespace
}  // namespace HTTP
