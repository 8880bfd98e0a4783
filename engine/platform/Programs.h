#pragma once
// Starting another program, for the desktop's app launcher (DesktopEntries)
// and its URL handler. Each platform backend defines it; where programs
// cannot be started (a browser page) it fails with the reason.

#include <string>
#include <vector>

namespace engine {

// Starts arguments[0] (looked up on PATH) with arguments, without a shell and
// without waiting for it, in workingDirectory when it is not empty. The
// program gets a session of its own and the game's environment without the
// analytics settings (ChildEnvironment). False with the reason in error when
// it could not be started.
bool StartProgram(const std::vector<std::string>& arguments, const std::string& workingDirectory, std::string& error);

}  // namespace engine
