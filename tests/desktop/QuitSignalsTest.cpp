/*
 * Checks that QuitSignals, when it cannot open the pipe it needs, writes one line to stderr saying
 * SIGTERM and SIGHUP keep their default handling, and the process then goes on.
 */
#include "desktop/QuitSignals.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

namespace
{
// Without a descriptor for its pipe, the signals keep the system's handling: said once.
TEST(QuitSignals, SaysSoWhenTheSignalsCannotBeCaught)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child drops its open-file soft limit to zero so that pipe2 fails, and restores the limit
    // only after the QuitSignals object is gone. The pattern ends at the first newline, so a
    // second message would fail the match.
    EXPECT_EXIT(
        {
            rlimit saved;
            getrlimit(RLIMIT_NOFILE, &saved);
            rlimit none = saved;
            none.rlim_cur = 0;
            setrlimit(RLIMIT_NOFILE, &none);
            {
                QuitSignals signals("K71VT", [] {});
            }
            setrlimit(RLIMIT_NOFILE, &saved);
            k71test::exitDeathTestChild(0);
        },
        testing::ExitedWithCode(0),
        "K71VT: SIGTERM and SIGHUP cannot be caught \\(pipe2: Too many open files\\); they end "
        "the program without storing its settings\n$");
}
} // namespace
