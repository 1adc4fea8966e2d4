#include "detail/WordBreaks.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/ubrk.h>

#include <map>
#include <memory>

#include "Foundation/FatalError.h"

namespace VurizFoundation::detail {
namespace {

// One word iterator per thread and locale: making one costs far more than using it.
icu::BreakIterator& wordIterator(const std::string& localeId) {
    thread_local std::map<std::string, std::unique_ptr<icu::BreakIterator>> iterators;
    auto& slot = iterators[localeId];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale locale = localeId.empty() ? icu::Locale::getRoot() : icu::Locale(localeId.c_str());
        slot.reset(icu::BreakIterator::createWordInstance(locale, status));
        if (U_FAILURE(status) || !slot) Foundation::fatalError("ICU word break iterator is unavailable");
    }
    return *slot;
}

}  // namespace

std::vector<UnitRange> wordRanges(const icu::UnicodeString& text, const std::string& localeId) {
    icu::BreakIterator& iterator = wordIterator(localeId);
    iterator.setText(text);
    std::vector<UnitRange> words;
    std::int32_t start = iterator.first();
    for (std::int32_t end = iterator.next(); end != icu::BreakIterator::DONE; start = end, end = iterator.next()) {
        if (iterator.getRuleStatus() != UBRK_WORD_NONE) words.push_back({start, end});
    }
    // Drop the iterator's alias of `text`, which the caller may destroy next.
    iterator.setText(icu::UnicodeString());
    return words;
}

}  // namespace VurizFoundation::detail
