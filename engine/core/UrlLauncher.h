#pragma once
// Hands a checked URL to whatever opens URLs where the program runs: the
// desktop's handler program, or the browser's window.open in a page.

#include <optional>
#include <string>

namespace engine {

// Opens url without waiting for it. program names the desktop handler to
// start instead of the system's (tests); platforms without handler programs
// ignore it. False with error set when it could not be handed on.
bool LaunchURL(const std::string& url, const std::optional<std::string>& program, std::string& error);

}  // namespace engine
