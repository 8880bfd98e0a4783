// The sound library (OpenAL Soft) and ALSA under it each report unusable
// devices on standard error. ALSA is reached through the library already
// loaded, if any: the game does not link it.

#include <dlfcn.h>

#include <cstdlib>

#include "engine/core/Os.h"

namespace engine {
namespace {

// ALSA reports a missing card on standard error, many lines per attempt,
// before the audio library gives up on it. Those reports go nowhere: the one line
// that matters is ours.
void IgnoreAlsaReport(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void os::QuietSoundSystemReports() {
    // The sound library's own complaints about unusable backends stay quiet unless asked for.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    static bool done = false;
    if (done) return;
    done = true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(&IgnoreAlsaReport);
}

}  // namespace engine
