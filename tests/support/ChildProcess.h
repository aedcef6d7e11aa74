#pragma once

// A check that changes what the whole process shares (its descriptor limit, its message
// loop's end) runs in a child process of its own: this program started afresh, so that
// it may start threads.

#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace k71test
{
// Runs check in a child process and expects it to return 0, with stderr matching
// stderrPattern.
template <typename Check> void inChildProcess(Check check, const char* stderrPattern = "")
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({ exitDeathTestChild(check()); }, testing::ExitedWithCode(0), stderrPattern);
}
} // namespace k71test
