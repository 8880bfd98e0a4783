#pragma once
// Whether this platform can run work on threads of its own. A browser page
// cannot (it has one thread); work that would go to a thread then runs on the
// main thread when its result is first needed. Each platform backend defines
// it: true on the desktop (Threads.cpp), false in the browser.

namespace engine {

bool CanStartThreads();

}  // namespace engine
