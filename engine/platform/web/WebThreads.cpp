// The browser build's answer to engine/core/Threads.h: a page has one thread.

#include "engine/core/Threads.h"

namespace engine {

bool CanStartThreads() { return false; }

}  // namespace engine
