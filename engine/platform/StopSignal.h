#pragma once
// Stop requests from outside the process: SIGTERM, SIGINT and SIGHUP.
//
// The handler only notes the signal. The host's frame loop sees requested()
// after the frame and ends the run the ordinary way, so the quit step saves
// the player record. A frame that runs long must not hold the process,
// though: a watchdog thread gives the host kGraceSeconds of its main
// thread's work (CPU time, which a busy machine does not stretch) from the
// signal to reach its quit step (Quitting), and kStuckSeconds of waiting for
// a frame that works no more (blocked). Past either it writes one line to
// standard error and ends the process at once with code 1. What the store
// committed before is kept; an SQLite store survives an abrupt end as it
// survives kill -9.
//
// Once the quit step has begun, the shutdown is the ordinary one and the
// watchdog stands down: each wait in it has a bound of its own (the store's
// wait for its lock, the analytics session's last send), so a save that
// cannot land is reported as such and the exit code says so, never cut off
// half-way by a second clock.
//
// Each platform backend defines it: desktop/StopSignal.cpp with POSIX
// signals and a watchdog thread; a browser page has no signals, and there
// nothing is ever requested (web/StopSignal.cpp).

#include <atomic>

namespace engine {

class StopSignal {
public:
    static constexpr double kGraceSeconds = 0.5;
    static constexpr double kStuckSeconds = 10.0;

    // Installs the handlers and starts the watchdog; later calls do nothing.
    // Called on the thread that runs the frames, whose work the watchdog reads.
    static void Install();
    // A stop signal has arrived.
    static bool requested();
    // The same as a flag a host can watch.
    static const std::atomic<bool>& flag();
    // Its name ("SIGTERM", "SIGINT", "SIGHUP"); "" before one arrives.
    static const char* name();
    // The host's frames are over and its quit step begins (the record's save);
    // the watchdog stands down.
    static void Quitting();
    // The host is through its shutdown.
    static void Done();
};

}  // namespace engine
