/*
 * Tests TESSEL_CHECK. A false condition ends the process with "check failed: " followed by the
 * message. A true condition never evaluates the message expression.
 */
#include "platform/check.h"

#include <gtest/gtest.h>

#include <string>

TEST(CheckDeathTest, AFailedCheckStopsNamingWhatWasWrong) {
    EXPECT_DEATH(TESSEL_CHECK(1 + 1 == 3, std::string("no control named \"编辑框_无\"")),
                 "check failed: no control named \"编辑框_无\"");
}

TEST(Check, AHoldingCheckDoesNothingAndBuildsNoMessage) {
    int built = 0;
    TESSEL_CHECK(1 + 1 == 2, (++built, std::string("never shown")));
    EXPECT_EQ(built, 0);
}
