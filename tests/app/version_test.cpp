#include <gtest/gtest.h>

#include <string>

#include "app/app.h"

// The version resource takes the numbers and the title the text: they must
// name the same version.
TEST(Version, TextAndNumbersAgree) {
    EXPECT_EQ(std::string(kVersion),
              std::to_string(TESSEL_VERSION_MAJOR) + "." + std::to_string(TESSEL_VERSION_MINOR));
    EXPECT_EQ(StartUpAppInfo().version, kVersion);
}
