// The desktop's answers about the system itself: which one it is, its
// release, where user data goes, and threads (a desktop has them).

#include <sys/utsname.h>

#include <cstdlib>

#include "engine/core/Application.h"
#include "engine/core/Os.h"

namespace engine {

RuntimePlatform os::Platform() {
#if defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

std::string os::SystemRelease() {
    utsname name{};
    return uname(&name) == 0 ? std::string(name.release) : std::string();
}

// The freedesktop.org rule: $XDG_DATA_HOME, else ~/.local/share.
std::string os::UserDataDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share";
    return std::string();
}

bool os::CanStartThreads() { return true; }

}  // namespace engine
