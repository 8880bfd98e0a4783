// A desktop opens URLs with its handler program: xdg-open, or open on macOS.
// The URL reaches the handler as one argument, whatever it holds.

#include "engine/core/Os.h"
#include "engine/platform/Programs.h"

namespace engine {

bool os::LaunchURL(const std::string& url, const std::optional<std::string>& program, std::string& error) {
#if defined(__APPLE__)
    static constexpr const char* kDefaultHandler = "open";
#else
    static constexpr const char* kDefaultHandler = "xdg-open";
#endif
    const std::string handler = program.value_or(kDefaultHandler);
    std::string why;
    if (StartProgram({handler, url}, std::string(), why)) return true;
    error = "cannot start " + handler + " (" + why + ")";
    return false;
}

}  // namespace engine
