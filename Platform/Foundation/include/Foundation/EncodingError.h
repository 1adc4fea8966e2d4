// EncodingError: a value that cannot be written in the output format (a NaN or infinite double
// in JSON), with the coding path where it was met. Thrown as the exception itself.
#pragma once

#include <exception>
#include <string>

#include "Foundation/DecodingError.h"

namespace Foundation {

class EncodingError final : public Error, public std::exception {
public:
    // Makes the error for a value that the format cannot represent.
    static EncodingError invalidValue(CodingPath codingPath, std::string debugDescription);

    const CodingPath& codingPath() const { return codingPath_; }
    std::string debugDescription() const override { return debugDescription_; }
    const char* what() const noexcept override { return summary_.c_str(); }

    std::string errorDomain() const override { return "NSCocoaErrorDomain"; }
    std::int64_t errorCode() const override { return 4866; }
    std::string localizedDescription() const override {
        return "The data couldn\u2019t be written because it isn\u2019t in the correct format.";
    }
    std::string description() const override { return summary_; }

private:
    EncodingError(CodingPath codingPath, std::string debugDescription);

    CodingPath codingPath_;
    std::string debugDescription_;
    std::string summary_;
};

}  // namespace Foundation
