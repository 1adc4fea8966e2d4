// The conjugation coach's payloads: the configuration of its choices (dimensions of options) and
// its answer, which may carry a lesson in the back end's lesson-info form.
//
// Field names are the JSON keys; lists keep the JSON order (nothing is sorted or filtered here).
// "selectType" and "layout" must be exact raw values (else dataCorrupted); "order" is a whole
// 64-bit number. Absent optionals are left out when encoding. One bad element fails the payload.
//
//   auto config = JSONDecoder().decode<ConjugationCoachConfigurationModel>(json);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "Foundation/Coding.h"
#include "SharedModels/LessonInfoRemoteModel.hpp"

namespace SharedModels {

struct ConjugationCoachConfigurationModel {
    // Whether one or several options of a dimension can be chosen.
    enum class SelectType {
        single,    // "single"
        multiple,  // "multiple"
    };
    // How the options of a dimension are laid out.
    enum class Layout {
        inlineLayout,  // "inline" (`inline` is a reserved word)
        dropdown,      // "dropdown"
    };

    // A verb type an option applies to; identified by `id`.
    struct VerbType {
        std::string id;
        std::string displayName;

        static constexpr auto codingFields() {
            return std::tuple{Foundation::field("id", &VerbType::id),
                              Foundation::field("displayName", &VerbType::displayName)};
        }
        friend bool operator==(const VerbType&, const VerbType&) = default;
    };

    // One choice of a dimension; identified by `id`.
    struct Option {
        std::string id;
        std::string displayName;
        std::optional<std::string> example;
        std::optional<bool> isDefault;  // JSON key "default"
        std::optional<std::vector<VerbType>> verbTypes;

        static constexpr auto codingFields() {
            using Foundation::field;
            return std::tuple{field("id", &Option::id), field("displayName", &Option::displayName),
                              field("example", &Option::example), field("default", &Option::isDefault),
                              field("verbTypes", &Option::verbTypes)};
        }
        friend bool operator==(const Option&, const Option&) = default;
    };

    // A titled choice; identified by `key`.
    struct Dimension {
        std::string key;
        std::string title;
        SelectType selectType = SelectType::single;
        Layout layout = Layout::inlineLayout;
        std::int64_t order = 0;
        std::optional<std::vector<Option>> options;
        std::optional<std::string> optionsSource;

        // Returns the identity of the dimension in lists: its key.
        const std::string& id() const { return key; }

        static constexpr auto codingFields() {
            using Foundation::field;
            return std::tuple{field("key", &Dimension::key),
                              field("title", &Dimension::title),
                              field("selectType", &Dimension::selectType),
                              field("layout", &Dimension::layout),
                              field("order", &Dimension::order),
                              field("options", &Dimension::options),
                              field("optionsSource", &Dimension::optionsSource)};
        }
        friend bool operator==(const Dimension&, const Dimension&) = default;
    };

    std::vector<Dimension> dimensions;

    static constexpr auto codingFields() {
        return std::tuple{Foundation::field("dimensions", &ConjugationCoachConfigurationModel::dimensions)};
    }
    friend bool operator==(const ConjugationCoachConfigurationModel&,
                           const ConjugationCoachConfigurationModel&) = default;
};

inline constexpr Foundation::RawValueEntry<ConjugationCoachConfigurationModel::SelectType> kSelectTypeRawValues[] = {
    {ConjugationCoachConfigurationModel::SelectType::single, "single"},
    {ConjugationCoachConfigurationModel::SelectType::multiple, "multiple"},
};
constexpr std::span<const Foundation::RawValueEntry<ConjugationCoachConfigurationModel::SelectType>> rawValueTable(
    ConjugationCoachConfigurationModel::SelectType) {
    return kSelectTypeRawValues;
}
inline constexpr Foundation::RawValueEntry<ConjugationCoachConfigurationModel::Layout> kLayoutRawValues[] = {
    {ConjugationCoachConfigurationModel::Layout::inlineLayout, "inline"},
    {ConjugationCoachConfigurationModel::Layout::dropdown, "dropdown"},
};
constexpr std::span<const Foundation::RawValueEntry<ConjugationCoachConfigurationModel::Layout>> rawValueTable(
    ConjugationCoachConfigurationModel::Layout) {
    return kLayoutRawValues;
}

// The conjugation coach's answer: possibly a lesson, kept in its received form.
struct ConjugationCoachResponseModel {
    std::optional<LessonInfoRemoteModel> lesson;

    static constexpr auto codingFields() {
        return std::tuple{Foundation::field("lesson", &ConjugationCoachResponseModel::lesson)};
    }
    friend bool operator==(const ConjugationCoachResponseModel&, const ConjugationCoachResponseModel&) = default;
};

}  // namespace SharedModels
