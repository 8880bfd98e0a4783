// A page's answers about the system under it. A browser says little of its
// device, and nothing of the system it runs on; a page has one thread and
// no sound libraries of the system's to quiet.

#include <emscripten/threading.h>

#include "engine/core/Application.h"
#include "engine/core/Os.h"

namespace engine {

// The game's platforms have no browser: a page offers what a desktop does.
RuntimePlatform os::Platform() { return RuntimePlatform::LinuxPlayer; }

std::string os::SystemRelease() { return std::string(); }

// The page names the folder it mounts for the player's store.
std::string os::UserDataDirectory() { return std::string(); }

bool os::CanStartThreads() { return false; }

void os::QuietSoundSystemReports() {}

// The browser tells only its count of logical processors; the page measures
// the rest (Device::SetEstimatedProcessorFrequency).
os::HardwareFacts os::ReadHardwareFacts() {
    os::HardwareFacts facts;
    facts.processorCount = emscripten_num_logical_cores();
    return facts;
}

int os::WindowSystemVideoMemory() { return 0; }

}  // namespace engine
