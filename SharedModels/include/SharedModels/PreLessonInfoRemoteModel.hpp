// PreLessonInfoRemoteModel: the steps shown before a lesson starts, each a text with up to two
// action buttons. Decodes and encodes with the field names as keys; "steps" is required (an empty
// list is fine); absent actions are left out when encoding. One bad step fails the payload.
//
//   auto info = JSONDecoder().decode<PreLessonInfoRemoteModel>(R"({"steps": [{"content": {"text": "Hi"}}]})");
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Foundation/Coding.h"

namespace SharedModels {

struct PreLessonInfoRemoteModel {
    struct PreLessonStepRemoteModel {
        // The text of a step.
        struct PreLessonStepContentRemoteModel {
            std::string text;
            static constexpr auto codingFields() {
                return std::tuple{Foundation::field("text", &PreLessonStepContentRemoteModel::text)};
            }
            friend bool operator==(const PreLessonStepContentRemoteModel&,
                                   const PreLessonStepContentRemoteModel&) = default;
        };
        // The text of an action button.
        struct PreLessonStepActionRemoteModel {
            std::string text;
            static constexpr auto codingFields() {
                return std::tuple{Foundation::field("text", &PreLessonStepActionRemoteModel::text)};
            }
            friend bool operator==(const PreLessonStepActionRemoteModel&,
                                   const PreLessonStepActionRemoteModel&) = default;
        };

        PreLessonStepContentRemoteModel content;
        std::optional<PreLessonStepActionRemoteModel> primaryAction;
        std::optional<PreLessonStepActionRemoteModel> secondaryAction;

        static constexpr auto codingFields() {
            using M = PreLessonStepRemoteModel;
            return std::tuple{Foundation::field("content", &M::content),
                              Foundation::field("primaryAction", &M::primaryAction),
                              Foundation::field("secondaryAction", &M::secondaryAction)};
        }
        friend bool operator==(const PreLessonStepRemoteModel&, const PreLessonStepRemoteModel&) = default;
    };

    std::vector<PreLessonStepRemoteModel> steps;

    static constexpr auto codingFields() {
        return std::tuple{Foundation::field("steps", &PreLessonInfoRemoteModel::steps)};
    }
    friend bool operator==(const PreLessonInfoRemoteModel&, const PreLessonInfoRemoteModel&) = default;
};

}  // namespace SharedModels
