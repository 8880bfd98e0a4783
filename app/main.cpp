// parcel: runs a scene in the frame loop, in a window or headless.

#include <atomic>
#include <csignal>
#include <cstdio>

#include "Host.h"
#include "engine/core/Log.h"

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<Options> options = ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "parcel: %s\nTry 'parcel --help'.\n", engine::Log::Escape(error).c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    Host host(std::move(*options));
    if (const int code = host.Prepare(error)) {
        std::fprintf(stderr, "parcel: %s\n", engine::Log::Escape(error).c_str());
        return code;
    }
    // Each of these ends the run the ordinary way, so the quit step saves the record.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, OnSignal);
    HostSettings settings;
    settings.window.fullscreen = host.options().fullscreen;
    settings.window.offscreenWithoutDisplay = host.options().frames.has_value() || !host.options().screenshot.empty();
    settings.stop = &g_stop;
    if (const int code = host.Start(settings)) return code;
    while (host.Frame()) {
    }
    return host.Finish();
}
