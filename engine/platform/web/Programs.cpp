// A page cannot start programs: the app launcher reports that the app could
// not be started.

#include "engine/platform/Programs.h"

namespace engine {

bool StartProgram(const std::vector<std::string>&, const std::string&, std::string& error) {
    error = "a page cannot start programs";
    return false;
}

}  // namespace engine
