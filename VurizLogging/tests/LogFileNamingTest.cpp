/*
 * Pins the text rules of the log files: day and timestamp texts, file names and the numbers read
 * back from them, newest-first order, and the line and export formats. The cases are plain calls
 * on fixed instants around march5AtTen. The day follows the local time zone while the timestamp
 * stays in UTC, so the time tests set TZ themselves.
 */
#include "file/LogFileNaming.hpp"

#include <gtest/gtest.h>

#include "Foundation/ProcessInfo.h"

using namespace VurizLogging;
using namespace VurizLogging::detail;

namespace {

// 2026-03-05T10:00:00Z
const Foundation::Date march5AtTen = Foundation::Date::withTimeIntervalSince1970(1772704800.0);

}  // namespace

TEST(LogFileNaming, DayUsesTheTimeZoneAndAsciiDigits) {
    Foundation::ScopedEnvironmentVariable tz("TZ", "UTC");
    Foundation::ScopedEnvironmentVariable lang("LANG", "th_TH.UTF-8");
    EXPECT_EQ(dayText(march5AtTen), "2026-03-05");
    // Fourteen hours after 10:00Z is exactly midnight, which already belongs to the new day.
    EXPECT_EQ(dayText(march5AtTen + 14 * 3600.0), "2026-03-06");
    Foundation::ScopedEnvironmentVariable tokyo("TZ", "Asia/Tokyo");
    // Tokyo is nine hours ahead: 23:59:59Z on the 5th is 08:59:59 on the 6th there, and 23:59:59Z
    // on the 4th is already the 5th.
    EXPECT_EQ(dayText(march5AtTen + 14 * 3600.0 - 1), "2026-03-06");
    EXPECT_EQ(dayText(march5AtTen - 10 * 3600.0 - 1), "2026-03-05");
}

TEST(LogFileNaming, TimestampIsUtcToTheSecond) {
    Foundation::ScopedEnvironmentVariable tz("TZ", "Asia/Tokyo");
    EXPECT_EQ(timestampText(march5AtTen + 0.75), "2026-03-05T10:00:00Z");
    // Fractions are cut, not rounded: 10:00:00.75 gives 10:00:00 and 09:59:59.75 gives 09:59:59.
    EXPECT_EQ(timestampText(march5AtTen - 0.25), "2026-03-05T09:59:59Z");
}

TEST(LogFileNaming, FileNamesAndSequenceNumbers) {
    EXPECT_EQ(logFileName("2026-03-05", 1), "vuriz_2026-03-05_001.log");
    EXPECT_EQ(logFileName("2026-03-05", 42), "vuriz_2026-03-05_042.log");
    EXPECT_EQ(logFileName("2026-03-05", 1000), "vuriz_2026-03-05_1000.log");
    struct Case {
        const char* name;
        const char* file;
        std::optional<std::int64_t> expected;
    };
    // The number ends at the next underscore or the extension and may have one sign; another day,
    // a blank or a value past 64 bits gives none.
    const Case cases[] = {
        {"plain", "vuriz_2026-03-05_007.log", 7},
        {"fourDigits", "vuriz_2026-03-05_1000.log", 1000},
        {"signed", "vuriz_2026-03-05_+3.log", 3},
        {"negative", "vuriz_2026-03-05_-2.log", -2},
        {"extraPart", "vuriz_2026-03-05_4_copy.log", 4},
        {"otherDay", "vuriz_2026-03-04_009.log", std::nullopt},
        {"letters", "vuriz_2026-03-05_abc.log", std::nullopt},
        {"blank", "vuriz_2026-03-05_ 5.log", std::nullopt},
        {"doubleSign", "vuriz_2026-03-05_+-5.log", std::nullopt},
        {"outOfRange", "vuriz_2026-03-05_99999999999999999999.log", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sequenceNumber(c.file, "2026-03-05"), c.expected);
    }
    EXPECT_TRUE(isLogFileName("a.log"));
    EXPECT_FALSE(isLogFileName("a.log.txt"));
    EXPECT_FALSE(isLogFileName(".log"));
    EXPECT_FALSE(isLogFileName("alog"));
}

TEST(LogFileNaming, OrdersByDayThenNumberNewestFirst) {
    const std::vector<std::string> names = {
        "vuriz_2026-03-05_999.log", "notes.log",
        "vuriz_2026-03-04_002.log", "vuriz_2026-03-05_1000.log",
        "vuriz_2026-03-05_002.log", "vuriz_2026-03-05_x.log",
    };
    // Compared as text, 999 would rank above 1000. Names without a readable number go last, even
    // one with the newest day.
    const std::vector<std::string> expected = {
        "vuriz_2026-03-05_1000.log", "vuriz_2026-03-05_999.log", "vuriz_2026-03-05_002.log",
        "vuriz_2026-03-04_002.log",  "vuriz_2026-03-05_x.log",   "notes.log",
    };
    EXPECT_EQ(orderedNewestFirst(names), expected);
}

TEST(LogFileNaming, LineAndExportFormats) {
    EXPECT_EQ(formatLine(march5AtTen, "Hello", "Pack", LogType::warning, "VurizLogging/Logger.cpp", 42, "void run()"),
              "2026-03-05T10:00:00Z [warning] [Pack] Logger.cpp:42 - void run() - Hello\n");
    EXPECT_EQ(formatLine(march5AtTen, "", "Lesson", LogType::debug, "Main.cpp", 1, "f"),
              "2026-03-05T10:00:00Z [debug] [Lesson] Main.cpp:1 - f - \n");
    // Each file gives a header, its contents and two line feeds, so the empty b.log still shows
    // its header.
    EXPECT_EQ(exportText({{"a.log", "x\n"}, {"b.log", ""}}), "=== a.log ===\nx\n\n\n=== b.log ===\n\n\n");
    EXPECT_EQ(exportText({}), "");
}
