// VellFeedbackFormsVariant: which variant of the feedback forms is in force. Decoded from a JSON
// string equal to a raw value (= case name, exact case); any other string fails with
// dataCorrupted, any other JSON type with typeMismatch. Not encoded.
//
//   Foundation::fromRawValue<VellFeedbackFormsVariant>("difficultySheet")
#pragma once

#include <span>

#include "Foundation/Coding.h"

namespace SharedModels {

enum class VellFeedbackFormsVariant {
    off,                  // no feedback forms
    on,                   // every feedback form
    noLessonEOLFeedback,  // every form but the end-of-lesson one
    difficultySheet,      // the difficulty sheet
};

inline constexpr Foundation::RawValueEntry<VellFeedbackFormsVariant> kVellFeedbackFormsVariantRawValues[] = {
    {VellFeedbackFormsVariant::off, "off"},
    {VellFeedbackFormsVariant::on, "on"},
    {VellFeedbackFormsVariant::noLessonEOLFeedback, "noLessonEOLFeedback"},
    {VellFeedbackFormsVariant::difficultySheet, "difficultySheet"},
};
// Raw values in case order (also the list of all cases).
constexpr std::span<const Foundation::RawValueEntry<VellFeedbackFormsVariant>> rawValueTable(VellFeedbackFormsVariant) {
    return kVellFeedbackFormsVariantRawValues;
}

}  // namespace SharedModels
