#pragma once
// The environment handed to the programs the game starts (URL handlers,
// installed apps): the game's own, without the analytics settings
// (PARCEL_GA_*). Those hold the collector's secret key, which no other
// program has any business reading.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ChildEnvironment {
public:
    // A copy of the process environment as it is now, filtered.
    ChildEnvironment();

    // Whether a variable of this name is kept from started programs.
    static bool IsWithheld(std::string_view name);

    // A null-terminated array for posix_spawn/execve; valid while this lives.
    char* const* envp() const { return pointers_.data(); }
    const std::vector<std::string>& entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};

}  // namespace engine
