#pragma once
// Stop requests from outside the process: SIGTERM, SIGINT and SIGHUP.
//
// The handler only notes the signal. The host's frame loop sees requested()
// after the frame and ends the run the ordinary way, so the quit step saves
// the player record. A frame that runs long must not hold the process,
// though: a watchdog thread gives the host kGraceSeconds from the signal to
// get through its shutdown (Done). Past that it writes one line to standard
// error saying how far the shutdown got (Quitting, Saved) and ends the
// process at once: with code 0 when the record was saved, else 1. What the
// store committed before is kept either way; an SQLite store survives an
// abrupt end as it survives kill -9.
//
// The browser has no signals: its host never installs this.

#include <atomic>

namespace engine {

class StopSignal {
public:
    static constexpr double kGraceSeconds = 0.5;

    // Installs the handlers and starts the watchdog; later calls do nothing.
    static void Install();
    // A stop signal has arrived.
    static bool requested();
    // The same as a flag a host can watch.
    static const std::atomic<bool>& flag();
    // Its name ("SIGTERM", "SIGINT", "SIGHUP"); "" before one arrives.
    static const char* name();
    // The host's frames are over and its quit step begins (the record's save).
    static void Quitting();
    // The host has saved the player record after the stop request.
    static void Saved();
    // The host is through its shutdown; the watchdog stands down.
    static void Done();
};

}  // namespace engine
