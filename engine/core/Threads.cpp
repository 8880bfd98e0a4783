/*
 * Gives a constant answer; nothing is probed at run time.
 */
#include "engine/core/Threads.h"

namespace engine {

bool CanStartThreads() { return true; }

}  // namespace engine
