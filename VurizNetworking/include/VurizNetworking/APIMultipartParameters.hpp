// APIMultipartParameters: the parts of a multipart upload, in order: local files (read when the
// form is filled) and in-memory bytes, each under a form field name. A plain value; thread-safe.
//
//   auto parameters = APIMultipartParameters::audio(Foundation::URL::fileURLWithPath(path), "wav");
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Foundation/URL.h"

namespace VurizNetworking {

struct APIMultipartParameters {
    // One part of the form.
    class Part {
    public:
        // A local file: its contents, under `name`, sent as `fileName` of type `mimeType`.
        struct File {
            Foundation::URL url;
            std::string name;
            std::string fileName;
            std::string mimeType;
            friend bool operator==(const File&, const File&) = default;
        };
        // In-memory bytes under `name`.
        struct Data {
            std::vector<std::uint8_t> data;
            std::string name;
            friend bool operator==(const Data&, const Data&) = default;
        };

        static Part file(Foundation::URL url, std::string name, std::string fileName, std::string mimeType) {
            return Part(File{std::move(url), std::move(name), std::move(fileName), std::move(mimeType)});
        }
        static Part data(std::vector<std::uint8_t> data, std::string name) {
            return Part(Data{std::move(data), std::move(name)});
        }

        bool isFile() const { return std::holds_alternative<File>(storage_); }
        bool isData() const { return std::holds_alternative<Data>(storage_); }
        const File* asFile() const { return std::get_if<File>(&storage_); }
        const Data* asData() const { return std::get_if<Data>(&storage_); }
        template <typename Visitor>
        decltype(auto) visit(Visitor&& visitor) const {
            return std::visit(std::forward<Visitor>(visitor), storage_);
        }

        friend bool operator==(const Part&, const Part&) = default;

    private:
        explicit Part(std::variant<File, Data> storage) : storage_(std::move(storage)) {}
        std::variant<File, Data> storage_;
    };

    std::vector<Part> parts;

    // Returns one file part: field "audio", file name "audio." + extension, type "audio/" + extension.
    static APIMultipartParameters audio(Foundation::URL fileURL, const std::string& fileExtension) {
        return {{Part::file(std::move(fileURL), "audio", "audio." + fileExtension, "audio/" + fileExtension)}};
    }

    friend bool operator==(const APIMultipartParameters&, const APIMultipartParameters&) = default;
};

}  // namespace VurizNetworking
