/*
 * Checks the formatters that a helper makes for the product language and keeps until a language
 * notification arrives. Setting the localizer alone does not replace them: the notification
 * triggers the rebuild, and the rebuilt formatters keep the locale of that moment. The language
 * comes from the localizer, the time zone from the device, and the clock decides which day
 * relativeDateString treats as today.
 */
#include "VurizFoundation/FormatterHelper.h"

#include <gtest/gtest.h>

#include <memory>

#include "Foundation/Clock.h"
#include "Foundation/NotificationCenter.h"
#include "VurizLocalization/Localizer.h"
#include "VurizLocalization/NotificationNameExt.h"
#include "TestSupport/CivilTime.h"
#include "TestSupport/ScopedDeviceSettings.h"

using Foundation::Calendar;
using Foundation::Date;
using Foundation::Locale;
using TestSupport::ScopedDeviceSettings;
using TestSupport::utc;
using VurizFoundation::FormatterHelper;
using VurizLocalization::Localizer;
using VurizLocalization::VurizLanguage;
using Component = Foundation::Calendar::Component;
using UnitsStyle = Foundation::DateComponentsFormatter::UnitsStyle;

namespace {

// A helper on its own notification centre, for a localizer of its own, on an English device in UTC.
class FormatterHelperTest : public ::testing::Test {
protected:
    // Runs after helper_ has been built and posts no notification, so a helper that made its
    // formatters in its constructor would miss this setting.
    FormatterHelperTest() { localizer_->set(VurizLanguage::english); }

    void changeLanguage(VurizLanguage language) {
        // The language has to be set before the post, because the helper rebuilds during the post
        // and reads the language then.
        localizer_->set(language);
        center_.post(VurizLocalization::NotificationNameExt::applicationLanguageDidChange());
    }

    // Members are built in this order and destroyed in reverse: the device settings are in place
    // before the helper exists, and the centre and clock outlive the helper that is given them.
    ScopedDeviceSettings device_{"en_US", "UTC"};
    std::shared_ptr<Localizer> localizer_ = std::make_shared<Localizer>();
    Foundation::NotificationCenter center_;
    Foundation::ManualClock clock_{utc(2024, 3, 5, 12)};
    FormatterHelper helper_{localizer_, center_, clock_};
};

}  // namespace

TEST_F(FormatterHelperTest, KeepsEachFormatterUntilTheLanguageChanges) {
    const auto first = helper_.monthNameDateFormatter();
    // Compares shared pointers, so it asks for the same object, not for equal settings.
    EXPECT_EQ(helper_.monthNameDateFormatter(), first);
    EXPECT_EQ(first->string(utc(2024, 3, 5)), "March");
    changeLanguage(VurizLanguage::korean);
    const auto rebuilt = helper_.monthNameDateFormatter();
    EXPECT_NE(rebuilt, first);
    EXPECT_EQ(rebuilt->locale(), Locale("ko_KR"));
    EXPECT_EQ(rebuilt->string(utc(2024, 3, 5)), "3월");
    EXPECT_EQ(first->string(utc(2024, 3, 5)), "March");  // the old one is left as it was
    EXPECT_EQ(helper_.locale(), Locale("ko_KR"));
}

TEST_F(FormatterHelperTest, RebuildReplacesAssignedAndUnreadFormatters) {
    auto assigned = std::make_shared<Foundation::NumberFormatter>();
    helper_.setNumberFormatter(assigned);
    EXPECT_EQ(helper_.numberFormatter(), assigned);
    changeLanguage(VurizLanguage::german);
    // Even a formatter assigned by the caller is dropped at the change, so its custom settings
    // have to be applied again.
    EXPECT_NE(helper_.numberFormatter(), assigned);
    EXPECT_EQ(helper_.numberFormatter()->string(12345.6789), "12.345,679");
    // Built at the change, not at the first read: a later language without notification is not used.
    localizer_->set(VurizLanguage::korean);
    EXPECT_EQ(helper_.shortDateFormatter()->locale(), Locale("de_DE"));
    EXPECT_EQ(helper_.timeIntervalDurationConceptsDue()->calendar().locale(), Locale("de_DE"));
}

TEST_F(FormatterHelperTest, FormattersFollowTheirSettings) {
    const Date tuesday = utc(2024, 3, 5, 9, 5);
    EXPECT_EQ(helper_.measurementFormatter()->string({5.4, "minute"}), "5 min");
    EXPECT_EQ(helper_.measurementFormatter()->string({3, "kilometer"}), "3 km");
    // 3900 s is 1 h 5 min, but only the largest unit is shown. In the same way 90,000 s, a day and
    // an hour, reads "1 day" below.
    EXPECT_EQ(helper_.timeIntervalDurationFormatterFull()->string(3900), "1 hour");
    EXPECT_EQ(helper_.timeIntervalDurationFormatterShort()->string(1500), "25 min");
    EXPECT_EQ(helper_.timeIntervalDurationConceptsDue()->string(90'000), "1 day");
    EXPECT_EQ(helper_.timeIntervalDurationPositional()->string(65), "01:05");
    EXPECT_EQ(helper_.fullMonthAndYearDateFormatter()->string(tuesday), "March 2024");
    EXPECT_EQ(helper_.monthAndYearDateFormatter()->string(tuesday), "Mar 2024");
    EXPECT_EQ(helper_.dayOfMonthDateFormatter()->string(tuesday), "5");
    EXPECT_EQ(helper_.shortMediumStyleDateFormatter()->string(tuesday), "March 05");
    EXPECT_EQ(helper_.singleDigitDayShortMonthStyleDateFormatter()->string(tuesday), "Mar 5");
    EXPECT_EQ(helper_.mediumStyleDateFormatter()->string(tuesday), "Mar 5, 2024");
    EXPECT_EQ(helper_.longStyleDateFormatter()->string(tuesday), "March 5, 2024");
    // This day is also the fixture clock's today, yet the date is written out: the formatter's own
    // relative wording does not follow the injected clock.
    EXPECT_EQ(helper_.relativeDateTimeFormatter()->string(tuesday), "March 5, 2024, 9:05\u202fAM");
    EXPECT_EQ(helper_.numberFormatter()->string(12345.6789), "12,345.679");
    EXPECT_EQ(helper_.shortDateFormatter()->string(tuesday), "3/5/24");
}

TEST_F(FormatterHelperTest, KoreanProductLanguageOnAnEnglishDevice) {
    // Set before the language change, so that the rebuild happens on the Tokyo device. 12:00 UTC
    // is 21:00 there, still 5 March.
    ScopedDeviceSettings tokyo("en_US", "Asia/Tokyo");
    changeLanguage(VurizLanguage::korean);
    EXPECT_EQ(helper_.mediumStyleDateFormatter()->string(utc(2024, 3, 5, 12)), "2024. 3. 5.");
    // 20:00 UTC on 5 March is 05:00 on 6 March in Tokyo, the device's today at the clock's 10:00.
    clock_.setNow(utc(2024, 3, 6, 1));
    EXPECT_EQ(helper_.relativeDateString(utc(2024, 3, 5, 20)), "2024년 3월 6일 오전 5:00");
    // 14:00 UTC is 23:00 on 5 March in Tokyo, the day before the clock's today, so the time of day
    // is left out.
    EXPECT_EQ(helper_.relativeDateString(utc(2024, 3, 5, 14)), "2024년 3월 5일");
}

TEST_F(FormatterHelperTest, DurationFactoryFitsTheUnitsToTheInterval) {
    struct Case {
        double interval;
        Foundation::Calendar::ComponentSet units;
        const char* text;
    };
    // Hours are allowed from 3600 s and days from 86,400 s. Just below a limit the rounded value
    // stays in the smaller unit: 3599 s is 59.98 min and reads "60 min", and 86,399 s reads "24
    // hr", not "1 day".
    const Case cases[] = {
        {3599, {Component::minute}, "60 min"},
        {3600, {Component::hour, Component::minute}, "1 hr"},
        {86'399, {Component::hour, Component::minute}, "24 hr"},
        {86'400, {Component::day, Component::hour, Component::minute}, "1 day"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        const auto formatter = helper_.makeDurationFormatter(UnitsStyle::shortStyle, c.interval);
        EXPECT_EQ(formatter.allowedUnits(), c.units);
        EXPECT_EQ(formatter.maximumUnitCount(), 1);
        EXPECT_EQ(formatter.string(c.interval), c.text);
    }
    // Leaving out the interval allows the same units as an interval of a day or more.
    const auto general = helper_.makeDurationFormatter(UnitsStyle::full);
    EXPECT_EQ(general.allowedUnits(),
              (Foundation::Calendar::ComponentSet{Component::day, Component::hour, Component::minute}));
    EXPECT_EQ(general.unitsStyle(), UnitsStyle::full);
    EXPECT_EQ(general.calendar().locale(), Locale("en_US"));
}

TEST(FormatterHelper, ListensOnTheDefaultCentreUntilReleased) {
    auto localizer = std::make_shared<Localizer>();
    localizer->set(VurizLanguage::english);
    // Given no centre, the helper subscribes to the process-wide default one, which the posts
    // below use.
    auto helper = std::make_unique<FormatterHelper>(localizer);
    const auto first = helper->numberFormatter();
    localizer->set(VurizLanguage::polish);
    Foundation::NotificationCenter::defaultCenter().post(
        VurizLocalization::NotificationNameExt::applicationLanguageDidChange());
    EXPECT_EQ(helper->numberFormatter()->locale(), Locale("pl_PL"));
    // Destroying the helper has to end its subscription, or the last post would call into a
    // released object. No check follows that post; the test passes by getting through it.
    helper.reset();
    Foundation::NotificationCenter::defaultCenter().post(
        VurizLocalization::NotificationNameExt::applicationLanguageDidChange());
}

TEST(FormatterHelper, RelativeDateStringNamesToday) {
    ScopedDeviceSettings device("en_US", TestSupport::zoneAtMidday().c_str());
    auto localizer = std::make_shared<Localizer>();
    localizer->set(VurizLanguage::german);
    Foundation::NotificationCenter center;
    // The word for today comes from the formatter, which goes by the real date, while the helper
    // picks the format by its clock. The two agree only if the clock starts at the real time.
    const Foundation::ManualClock clock(Date::now());
    FormatterHelper helper(localizer, center, clock);
    // Searching backwards from position 0 can match only at the start, so 0 means the text begins
    // with "Heute, ".
    EXPECT_EQ(helper.relativeDateString(clock.now()).rfind("Heute, ", 0), 0u);
    // For a day that is not today the time is left out, so no colon may appear.
    EXPECT_EQ(helper.relativeDateString(clock.now() - 3 * 86'400.0).find(':'), std::string::npos);
}
