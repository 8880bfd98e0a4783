#include "engine/platform/StopSignal.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <semaphore.h>
#include <time.h>
#include <unistd.h>

namespace engine {
namespace {

std::atomic<int> g_signal{0};
std::atomic<bool> g_requested{false};
sem_t g_arrived;  // posted by the handler: the one thing a handler may do to wake a thread

// The main thread's own CPU clock: what its frames have worked, however busy the machine is.
clockid_t g_mainClock{};
bool g_hasMainClock = false;

std::mutex g_mutex;
std::condition_variable g_stepChanged;
bool g_quitting = false;  // under g_mutex, as g_done
bool g_done = false;

const char* NameOf(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: return "";
    }
}

extern "C" void OnStopSignal(int signal) {
    int none = 0;
    if (!g_signal.compare_exchange_strong(none, signal)) return;
    g_requested = true;
    sem_post(&g_arrived);
}

double MainThreadSeconds() {
    timespec t{};
    if (!g_hasMainClock || clock_gettime(g_mainClock, &t) != 0) return -1.0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Watch() {
    while (sem_wait(&g_arrived) != 0 && errno == EINTR) {
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point signalled = Clock::now();
    const double workedBefore = MainThreadSeconds();
    std::unique_lock lock(g_mutex);
    bool ranLong = false;
    for (;;) {
        if (g_stepChanged.wait_for(lock, std::chrono::milliseconds(20), [] { return g_quitting || g_done; })) return;
        const double waited = std::chrono::duration<double>(Clock::now() - signalled).count();
        // Without the main thread's clock, the time waited stands in for its work.
        const double worked = workedBefore < 0.0 ? waited : MainThreadSeconds() - workedBefore;
        ranLong = worked >= StopSignal::kGraceSeconds;
        if (ranLong || waited >= StopSignal::kStuckSeconds) break;
    }
    const std::string bound = ranLong ? std::to_string(static_cast<int>(StopSignal::kGraceSeconds * 1000)) +
                                            " ms of its work (a frame ran long)"
                                      : std::to_string(static_cast<int>(StopSignal::kStuckSeconds)) +
                                            " s (a frame is stuck)";
    const std::string line = std::string("[StopSignal] ") + NameOf(g_signal) + ": the run did not reach its quit step within " +
                             bound + ", so it ends now; the store keeps what it had written before.\n";
    // The log belongs to the main thread, which is busy: straight to standard error.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(1);
}

}  // namespace

void StopSignal::Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        sem_init(&g_arrived, 0, 0);
        g_hasMainClock = pthread_getcpuclockid(pthread_self(), &g_mainClock) == 0;
        try {
            std::thread(Watch).detach();
        } catch (const std::system_error&) {
            // No thread: a stop still ends the run after its frame, without the bound.
        }
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    });
}

bool StopSignal::requested() { return g_requested; }

const std::atomic<bool>& StopSignal::flag() { return g_requested; }

const char* StopSignal::name() { return NameOf(g_signal); }

void StopSignal::Quitting() {
    {
        std::lock_guard lock(g_mutex);
        g_quitting = true;
    }
    g_stepChanged.notify_all();
}

void StopSignal::Done() {
    {
        std::lock_guard lock(g_mutex);
        g_done = true;
    }
    g_stepChanged.notify_all();
}

}  // namespace engine
