/*
 * Builds a multipart/form-data body from parts held as bytes or as a file path. Each append stores
 * a finished header block with its content in parts_, and write then sends delimiters, headers and
 * contents in that order to a sink, which is memory for encode and a file for writeEncodedData. A
 * part's file is read only while the form is written, so it must still exist then. contentLength
 * works out the size of the same output by arithmetic, so a change to what write emits must be
 * repeated there.
 */
#include "HTTP/MultipartFormData.h"

#include <cstdio>
#include <fstream>
#include <random>

#include "HTTP/HTTPClientError.h"

namespace HTTP {
namespace {

std::string randomBoundary() {
    std::random_device device;
    std::uniform_int_distribution<std::uint32_t> distribution;
    char text[40];
    // Zero padding gives every generated boundary the same length: 15 literal characters and 16
    // hex digits, 31 in all, which fits the buffer with its terminator.
    std::snprintf(text, sizeof text, "vuriz.boundary.%08x%08x", distribution(device), distribution(device));
    return text;
}

constexpr std::string_view crlf = "\r\n";

// Collects the encoded bytes in memory.
struct MemorySink {
    std::vector<std::uint8_t> bytes;
    void put(std::string_view text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
    void put(const std::vector<std::uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
    void putFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw HTTPClientError::multipartEncodingFailed("the file " + path.string() + " cannot be read");
        char buffer[64 * 1024];
        // The last read usually falls short and fails, yet gcount still holds the bytes it got;
        // the second condition keeps them. A file of 102400 bytes arrives as 65536, then 36864,
        // and the next read of 0 ends the loop.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        }
        // Reaching the end sets eof and fail but not bad, so this catches only a real read error.
        if (in.bad()) throw HTTPClientError::multipartEncodingFailed("the file " + path.string() + " cannot be read");
    }
};

// Streams the encoded bytes into a file.
struct FileSink {
    std::ofstream out;
    std::filesystem::path path;
    void check() {
        if (!out) throw HTTPClientError::multipartEncodingFailed("the form cannot be written to " + path.string());
    }
    void put(std::string_view text) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        check();
    }
    void put(const std::vector<std::uint8_t>& data) {
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        check();
    }
    void putFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw HTTPClientError::multipartEncodingFailed("the file " + file.string() + " cannot be read");
        char buffer[64 * 1024];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            out.write(buffer, in.gcount());
            check();
        }
        if (in.bad()) throw HTTPClientError::multipartEncodingFailed("the file " + file.string() + " cannot be read");
    }
};

}  // namespace

MultipartFormData::MultipartFormData() : boundary_(randomBoundary()) {}

MultipartFormData::MultipartFormData(std::string boundary) : boundary_(std::move(boundary)) {}

void MultipartFormData::append(std::vector<std::uint8_t> data, std::string name, std::optional<std::string> fileName,
                               std::optional<std::string> mimeType) {
    std::string headers = "Content-Disposition: form-data; name=\"" + name + "\"";
    if (fileName) headers += "; filename=\"" + *fileName + "\"";
    headers += crlf;
    if (mimeType) headers += "Content-Type: " + *mimeType + std::string(crlf);
    headers += crlf;
    // A part has either data or a file, never both or neither: write and contentLength dereference
    // the file whenever data is empty.
    parts_.push_back({std::move(headers), std::move(data), std::nullopt});
}

void MultipartFormData::append(std::filesystem::path file, std::string name, std::string fileName,
                               std::string mimeType) {
    std::string headers = "Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" + fileName + "\"";
    headers += std::string(crlf) + "Content-Type: " + mimeType + std::string(crlf) + std::string(crlf);
    parts_.push_back({std::move(headers), std::nullopt, std::move(file)});
}

std::string MultipartFormData::contentType() const { return "multipart/form-data; boundary=" + boundary_; }

template <typename Sink>
void MultipartFormData::write(Sink& sink) const {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        // The line break before a delimiter belongs to the delimiter, not to the content it
        // follows, so the first delimiter goes without one.
        sink.put(i == 0 ? "--" + boundary_ + std::string(crlf)
                        : std::string(crlf) + "--" + boundary_ + std::string(crlf));
        sink.put(parts_[i].headers);
        if (parts_[i].data) {
            sink.put(*parts_[i].data);
        } else {
            sink.putFile(*parts_[i].file);
        }
    }
    sink.put(std::string(crlf) + "--" + boundary_ + "--" + std::string(crlf));
}

std::uint64_t MultipartFormData::contentLength() const {
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        // 4 counts the two dashes and the CRLF after the boundary; later delimiters have a CRLF in
        // front, hence 6. The closing one adds 8, two CRLFs and four dashes. A 31-character
        // boundary and one part with 50 bytes of headers and 10 of data give 4+31+50+10+8+31 =
        // 134.
        total += (i == 0 ? 4 : 6) + boundary_.size() + parts_[i].headers.size();
        if (parts_[i].data) {
            total += parts_[i].data->size();
        } else {
            std::error_code ec;
            // The error_code overload does not throw for a missing file, so the failure can be
            // reported with the same error type that write uses.
            const auto size = std::filesystem::file_size(*parts_[i].file, ec);
            if (ec)
                throw HTTPClientError::multipartEncodingFailed("the file " + parts_[i].file->string() +
                                                               " cannot be read");
            total += size;
        }
    }
    return total + 8 + boundary_.size();
}

std::vector<std::uint8_t> MultipartFormData::encode() const {
    MemorySink sink;
    write(sink);
    return std::move(sink.bytes);
}

void MultipartFormData::writeEncodedData(const std::filesystem::path& path) const {
    // Opening the stream would truncate an existing file, and the cleanup below would delete it,
    // so it is refused before either can happen.
    if (std::filesystem::exists(path)) {
        throw HTTPClientError::multipartEncodingFailed("the output file " + path.string() + " already exists");
    }
    FileSink sink{std::ofstream(path, std::ios::binary), path};
    try {
        // Catches a failed open before anything is written.
        sink.check();
        write(sink);
        // Closing flushes what the stream still buffers, so a write error may show only now; the
        // check has to come after it.
        sink.out.close();
        sink.check();
    } catch (...) {
        // Closed first, because some platforms do not remove an open file. The error code swallows
        // a failed removal, so the caller gets the original exception.
        sink.out.close();
        std::error_code ec;
        std::filesystem::remove(path, ec);
        throw;
    }
}

}  // namespace HTTP
