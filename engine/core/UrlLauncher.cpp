#include "engine/core/UrlLauncher.h"

#include <cstring>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "engine/core/ChildEnvironment.h"

namespace engine {

bool LaunchURL(const std::string& url, const std::optional<std::string>& program, std::string& error) {
#if defined(__unix__) || defined(__APPLE__)
#if defined(__APPLE__)
    static constexpr const char* kDefaultHandler = "open";
#else
    static constexpr const char* kDefaultHandler = "xdg-open";
#endif
    // Handlers started before are collected once they have finished, so
    // that none lingers as a zombie; we never wait for one.
    static std::vector<pid_t> started;
    std::erase_if(started, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });

    const std::string handler = program.value_or(kDefaultHandler);
    // No shell: the URL reaches the handler as one argument, whatever it holds.
    char* const argv[] = {const_cast<char*>(handler.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    const ChildEnvironment environment;
    const int failure = posix_spawnp(&pid, handler.c_str(), nullptr, nullptr, argv, environment.envp());
    if (failure != 0) {
        error = "cannot start " + handler + " (" + std::strerror(failure) + ")";
        return false;
    }
    started.push_back(pid);
    return true;
#else
    (void)url;
    (void)program;
    error = "not supported on this platform";
    return false;
#endif
}

}  // namespace engine
