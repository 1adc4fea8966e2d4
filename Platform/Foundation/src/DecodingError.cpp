/*
 * Builds the errors thrown when decoding or encoding fails. Factory functions pass the kind and
 * its details to a constructor, which composes a one-line summary once; the other methods derive
 * the code, user info and readable text from the stored parts. Decoding and encoding errors share
 * the same way of writing a coding path.
 */
#include "Foundation/DecodingError.h"

#include "Foundation/EncodingError.h"

namespace Foundation {

// Indices go in brackets and names are joined by dots: the keys items, 2 and name give
// "items[2].name". A key with an integer value is written as an index even if it has a string too.
// An empty path gives an empty string, which the constructors replace with "(root)".
std::string codingPathDescription(const CodingPath& path) {
    std::string text;
    for (const CodingKey& key : path) {
        if (key.intValue) {
            text += "[" + std::to_string(*key.intValue) + "]";
        } else {
            if (!text.empty()) text += ".";
            text += key.stringValue;
        }
    }
    return text;
}

const char* kindName(DecodingError::Kind kind) {
    switch (kind) {
        case DecodingError::Kind::typeMismatch:
            return "typeMismatch";
        case DecodingError::Kind::valueNotFound:
            return "valueNotFound";
        case DecodingError::Kind::keyNotFound:
            return "keyNotFound";
        case DecodingError::Kind::dataCorrupted:
            return "dataCorrupted";
    }
    return "dataCorrupted";
}

DecodingError::DecodingError(Kind kind, Context context, std::string expectedType, std::optional<CodingKey> key)
    : kind_(kind), context_(std::move(context)), expectedType_(std::move(expectedType)), key_(std::move(key)) {
    // Reads the members, since the parameters have been moved from. Key and type appear only if
    // present, as in: typeMismatch Int at items[2]: followed by the debug description.
    summary_ = kindName(kind_);
    if (key_) summary_ += " \"" + key_->stringValue + "\"";
    if (!expectedType_.empty()) summary_ += " " + expectedType_;
    summary_ +=
        " at " + (context_.codingPath.empty() ? std::string("(root)") : codingPathDescription(context_.codingPath));
    summary_ += ": " + context_.debugDescription;
}

DecodingError DecodingError::typeMismatch(std::string type, Context context) {
    return DecodingError(Kind::typeMismatch, std::move(context), std::move(type), std::nullopt);
}

DecodingError DecodingError::valueNotFound(std::string type, Context context) {
    return DecodingError(Kind::valueNotFound, std::move(context), std::move(type), std::nullopt);
}

DecodingError DecodingError::keyNotFound(CodingKey key, Context context) {
    return DecodingError(Kind::keyNotFound, std::move(context), "", std::move(key));
}

DecodingError DecodingError::dataCorrupted(Context context) {
    return DecodingError(Kind::dataCorrupted, std::move(context), "", std::nullopt);
}

std::int64_t DecodingError::errorCode() const {
    // The platform's codes: missing data vs. data in the wrong format.
    return (kind_ == Kind::keyNotFound || kind_ == Kind::valueNotFound) ? 4865 : 4864;
}

ErrorUserInfo DecodingError::errorUserInfo() const {
    return {{std::string(NSDebugDescriptionErrorKey), context_.debugDescription}};
}

// An exception_ptr can be examined only by throwing it again. An exception matching both Error and
// std::exception takes the first handler; one matching neither yields an empty list.
std::vector<NSError> DecodingError::underlyingErrors() const {
    if (!context_.underlyingError) return {};
    try {
        std::rethrow_exception(context_.underlyingError);
    } catch (const Error& error) { return {NSError::bridging(error)}; } catch (const std::exception& exception) {
        return {NSError::bridging(exception)};
    } catch (...) { return {}; }
}

// Tied to the number returned by errorCode(), so change both together.
std::string DecodingError::localizedDescription() const {
    return errorCode() == 4865 ? "The data couldn\u2019t be read because it is missing."
                               : "The data couldn\u2019t be read because it isn\u2019t in the correct format.";
}

EncodingError::EncodingError(CodingPath codingPath, std::string debugDescription)
    : codingPath_(std::move(codingPath)), debugDescription_(std::move(debugDescription)) {
    // Same layout as the decoding summary, with one fixed kind.
    summary_ = "invalidValue at " + (codingPath_.empty() ? std::string("(root)") : codingPathDescription(codingPath_)) +
               ": " + debugDescription_;
}

EncodingError EncodingError::invalidValue(CodingPath codingPath, std::string debugDescription) {
    return EncodingError(std::move(codingPath), std::move(debugDescription));
}

}  // namespace Foundation
