// parcel: runs a scene in the frame loop, in a window or headless.

#include <cstdio>

#include "Host.h"
#include "engine/core/Log.h"
#include "engine/platform/StopSignal.h"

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
    int code = 0;
    {
        Host host(std::move(*options));
        if (const int refused = host.Prepare(error)) {
            std::fprintf(stderr, "parcel: %s\n", engine::Log::Escape(error).c_str());
            return refused;
        }
        // SIGINT, SIGTERM and SIGHUP end the run the ordinary way, so the quit
        // step saves the record; a frame that runs long is cut short within a second.
        engine::StopSignal::Install();
        HostSettings settings;
        settings.window.fullscreen = host.options().fullscreen;
        settings.window.offscreenWithoutDisplay = host.options().frames.has_value() || !host.options().screenshot.empty();
        settings.stop = &engine::StopSignal::flag();
        if (const int failed = host.Start(settings)) return failed;
        // The line tells whoever runs it (the tests, a supervisor) that the frames run.
        if (host.Frame()) {
            engine::Log::Debug("[Parcel] Running: the first frame is done; SIGINT, SIGTERM or SIGHUP ends the run.");
            while (host.Frame()) {
            }
        }
        code = host.Finish();
    }  // the host's backends close here
    engine::StopSignal::Done();
    return code;
}
