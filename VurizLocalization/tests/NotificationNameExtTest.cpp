/*
 * Pins the raw strings of the two notification names and their equality with a name built from the
 * same string, and requires repeated calls for the application language name to return one and the
 * same object.
 */
#include "VurizLocalization/NotificationNameExt.h"

#include <gtest/gtest.h>

namespace VurizLocalization {
namespace {

TEST(NotificationNameExt, NamesAndTheirValues) {
    EXPECT_EQ(NotificationNameExt::applicationLanguageDidChange().rawValue, "applicationLanguageDidChange");
    EXPECT_EQ(NotificationNameExt::languagePairDidChange().rawValue, "languagePairDidChange");
    EXPECT_EQ(&NotificationNameExt::applicationLanguageDidChange(),
              &NotificationNameExt::applicationLanguageDidChange());
    EXPECT_EQ(NotificationNameExt::applicationLanguageDidChange(),
              Foundation::Notification::Name("applicationLanguageDidChange"));
}

}  // namespace
}  // namespace VurizLocalization
