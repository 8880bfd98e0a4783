#pragma once
// What the engine's modules below platform ask of the operating system.
//
// Those modules never include an operating system's headers (no SDL, POSIX
// or browser headers: tools/check_includes.py rejects them). They call the
// functions declared here instead, and each platform backend defines every
// one of them: engine/platform/desktop/ for desktop systems,
// engine/platform/web/ for a browser page. CMake compiles exactly one
// backend folder into the engine (PARCEL_PLATFORM); a backend that lacks a
// function fails to link, naming it.
//
// The backend is chosen at link time, not installed as a table of functions
// at start-up: a program only ever has one, these are asked for by static
// initialisers, tests and tools that run no host, and nothing can call a
// backend that was not installed yet. Tests stand in their own answers
// through the ...ForTesting setters of Application and Device, not here.

#include <optional>
#include <string>
#include <vector>

namespace engine {
enum class RuntimePlatform;
}

namespace engine::os {

// ---- the system itself -----------------------------------------------------

// The platform the program runs on, as the game tells platforms apart.
RuntimePlatform Platform();
// The system's release text ("6.1.0-18-amd64"); "" where it has none.
std::string SystemRelease();
// The folder under which per-user application data goes
// (~/.local/share on a desktop); "" when the system names none.
std::string UserDataDirectory();

// ---- language --------------------------------------------------------------

// The user's preferred locales, most preferred first ("pt_BR", "zh-Hant",
// "de"); empty when the system names none.
std::vector<std::string> PreferredLocales();

// ---- device facts ------------------------------------------------------------

// What the system says of its hardware; each is empty or 0 where it says
// nothing. Read once by Device and kept.
struct HardwareFacts {
    std::string processorType;     // the processor's model name
    int processorCount = 0;        // logical processors online
    int processorFrequency = 0;    // the fastest core's highest frequency, MHz
    int systemMemory = 0;          // installed memory, MB
};
HardwareFacts ReadHardwareFacts();
// Video memory as the window system's GL driver reports it, MB; 0 when it
// does not. Asked only while a GL context is current.
int WindowSystemVideoMemory();

// ---- threads and programs ----------------------------------------------------

// Whether work can run on threads of its own. A browser page cannot (it has
// one thread); work that would go to a thread then runs on the main thread
// when its result is first needed.
bool CanStartThreads();
// Opens url without waiting for it: the desktop's handler program, a new
// browsing context in a page. program names the handler program to start
// instead of the system's (tests); systems without handler programs ignore
// it. False with error set when it could not be handed on.
bool LaunchURL(const std::string& url, const std::optional<std::string>& program, std::string& error);

// ---- sound -------------------------------------------------------------------

// Called before a sound device is opened: keeps the system's sound libraries
// from writing reports of their own (a missing card, many lines per attempt)
// to standard error, where the engine log's one line says what matters.
void QuietSoundSystemReports();

}  // namespace engine::os
