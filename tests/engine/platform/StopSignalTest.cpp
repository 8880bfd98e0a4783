// The bound a stop signal sets: the frames get half a second of the main
// thread's work, or the stuck time when they wait without working, to reach
// the quit step; from the quit step on, nothing is cut. Each case runs in a
// child process, which the watchdog may end.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/platform/StopSignal.h"

namespace {

using engine::StopSignal;

// Work until the process is ended: a frame that runs long.
[[noreturn]] void Work() {
    volatile unsigned long n = 0;
    for (;;) n = n + 1;
}

// Work for about this much of the thread's own time, then return.
void WorkFor(double seconds) {
    const std::clock_t end = std::clock() + static_cast<std::clock_t>(seconds * CLOCKS_PER_SEC);
    volatile unsigned long n = 0;
    while (std::clock() < end) n = n + 1;
}

class StopSignalTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(StopSignalTest, AFrameThatWorksOnIsCutAfterHalfASecondOfItsWork) {
    EXPECT_EXIT(
        {
            StopSignal::Install();
            std::raise(SIGTERM);
            Work();
        },
        ::testing::ExitedWithCode(1),
        "\\[StopSignal\\] SIGTERM: the run did not reach its quit step within 500 ms of its work \\(a frame ran "
        "long\\), so it ends now");
}

TEST_F(StopSignalTest, AFrameStuckWaitingIsCutAfterTheStuckTime) {
    EXPECT_EXIT(
        {
            StopSignal::Install();
            std::raise(SIGINT);
            for (;;) ::pause();
        },
        ::testing::ExitedWithCode(1),
        "\\[StopSignal\\] SIGINT: the run did not reach its quit step within 10 s \\(a frame is stuck\\)");
}

TEST_F(StopSignalTest, OnceTheQuitStepBeginsTheShutdownRunsToItsEnd) {
    EXPECT_EXIT(
        {
            StopSignal::Install();
            std::raise(SIGHUP);
            StopSignal::Quitting();
            WorkFor(2 * StopSignal::kGraceSeconds);  // a quit step longer than the frames' bound
            std::fputs("the quit step is through", stderr);
            std::_Exit(StopSignal::requested() ? 7 : 0);
        },
        ::testing::ExitedWithCode(7), "^the quit step is through$");
}

}  // namespace
