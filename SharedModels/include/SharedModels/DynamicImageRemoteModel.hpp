// DynamicImageRemoteModel: one image named twice, for the light and the dark appearance. Both keys
// are required strings, kept unchanged (empty strings included); other keys are ignored.
//
//   auto image = JSONDecoder().decode<DynamicImageRemoteModel>(R"({"light": "a", "dark": "b"})");
#pragma once

#include <string>
#include <tuple>

#include "Foundation/Coding.h"

namespace SharedModels {

struct DynamicImageRemoteModel {
    std::string light;
    std::string dark;

    static constexpr auto codingFields() {
        return std::tuple{Foundation::field("light", &DynamicImageRemoteModel::light),
                          Foundation::field("dark", &DynamicImageRemoteModel::dark)};
    }
    friend bool operator==(const DynamicImageRemoteModel&, const DynamicImageRemoteModel&) = default;
};

}  // namespace SharedModels
