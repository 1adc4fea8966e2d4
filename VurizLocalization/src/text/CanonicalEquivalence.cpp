/*
 * Decides whether two UTF-8 texts are equal under Unicode canonical equivalence. Byte equality and
 * an ASCII check settle the cheap cases, and ICU's NFC normaliser runs only when neither does.
 */
#include "text/CanonicalEquivalence.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace VurizLocalization::detail {

namespace {

bool isAscii(std::string_view text) {
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0x80) != 0) return false;
    }
    return true;
}

}  // namespace

bool canonicallyEquivalent(std::string_view lhs, std::string_view rhs) {
    if (lhs == rhs) return true;
    if (isAscii(lhs) && isAscii(rhs)) return false;  // ASCII is already in NFC
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // An ICU failure, here or while normalising, counts as unequal, since byte-equal texts have
    // already returned true.
    if (U_FAILURE(status)) return false;
    const auto a = nfc->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(lhs.data(), static_cast<int32_t>(lhs.size()))), status);
    const auto b = nfc->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(rhs.data(), static_cast<int32_t>(rhs.size()))), status);
    return U_SUCCESS(status) && a == b;
}

}  // namespace VurizLocalization::detail
