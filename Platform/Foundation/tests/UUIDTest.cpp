/*
 * Checks the text form of a default-constructed UUID, and that two differ.
 */
#include "Foundation/UUID.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(UUID, IsAVersion4IdentifierInUpperCaseGroups) {
    // The 4 is the version digit; 8 to B (binary 1000 to 1011) share the variant's top bits, 10.
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    const Foundation::UUID first;
    const Foundation::UUID second;
    EXPECT_TRUE(std::regex_match(first.uuidString(), form)) << first.uuidString();
    EXPECT_NE(first, second);
}

}  // namespace
