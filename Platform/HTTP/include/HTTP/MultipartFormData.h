// MultipartFormData: a "multipart/form-data" body built part by part.
//
// Parts are kept in the order they were appended; each is bytes held in memory or a file read when
// the form is encoded. The boundary is random per form ("vuriz.boundary." and 16 hex digits), and
// `contentType()` names it. A form is encoded into memory (`encode`) or written to a file
// (`writeEncodedData`, streaming file parts, for forms too big to hold). Not synchronised: fill and
// encode it on one thread. Encoding throws `HTTPClientError` of kind `multipartEncodingFailed`.
//
//   HTTP::MultipartFormData form;
//   form.append(bytes, "audio", "a.wav", "audio/wav");
//   form.append(std::filesystem::path("/tmp/x.png"), "image", "x.png", "image/png");
//   auto body = form.encode();   // with form.contentType() as Content-Type
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace HTTP {

class MultipartFormData {
public:
    // Makes an empty form with a random boundary.
    MultipartFormData();
    // Makes an empty form with the given boundary (for tests that compare bodies).
    explicit MultipartFormData(std::string boundary);

    // Appends `data` under `name`, with a file name and MIME type when given.
    void append(std::vector<std::uint8_t> data, std::string name, std::optional<std::string> fileName = {},
                std::optional<std::string> mimeType = {});
    // Appends the contents of the file at `file` under `name` with that file name and MIME type. The
    // file is read when the form is encoded; a missing or unreadable file fails the encoding.
    void append(std::filesystem::path file, std::string name, std::string fileName, std::string mimeType);

    const std::string& boundary() const { return boundary_; }
    // Returns "multipart/form-data; boundary=<boundary>".
    std::string contentType() const;
    // Returns the size in bytes of the encoded form. Throws when a file part cannot be read.
    std::uint64_t contentLength() const;
    // Returns the encoded form. Throws HTTPClientError (multipartEncodingFailed).
    std::vector<std::uint8_t> encode() const;
    // Writes the encoded form to `path`, which must not exist yet. Throws HTTPClientError
    // (multipartEncodingFailed); a partly written file is removed.
    void writeEncodedData(const std::filesystem::path& path) const;

private:
    struct BodyPart {
        std::string headers;  // the part's header block, ending with the blank line
        std::optional<std::vector<std::uint8_t>> data;
        std::optional<std::filesystem::path> file;
    };
    template <typename Sink>
    void write(Sink& sink) const;

    std::string boundary_;
    std::vector<BodyPart> parts_;
};

}  // namespace HTTP
