// A piece the game cannot work without: present it passes, missing the caller does without it,
// and a debug build reports the miss once per place.

#include "game/core/MustExist.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/Harness.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;

bool LookAt(const int* piece) {
    return MustExist(piece, "theDial");  // one place, however often it runs
}

TEST(MustExistTest, AMissingPieceIsReportedOncePerPlaceInDebugBuilds) {
    Harness h;
    const int dial = 3;
    EXPECT_TRUE(LookAt(&dial));
    EXPECT_FALSE(h.Logged("theDial"));
    EXPECT_FALSE(LookAt(nullptr));
    EXPECT_FALSE(LookAt(nullptr));
#ifndef NDEBUG
    EXPECT_TRUE(h.Logged("theDial is missing at"));
    int lines = 0;
    for (const std::string& line : h.LogLines()) {
        lines += line.find("theDial") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
#else
    EXPECT_FALSE(h.Logged("theDial"));
#endif
}

}  // namespace
}  // namespace Orvanta
