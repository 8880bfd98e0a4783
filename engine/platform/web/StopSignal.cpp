// A page gets no signals: nothing outside asks it to stop, and its host never
// installs a handler. A tab being hidden or closed reaches the host as the
// page's own events instead.

#include "engine/platform/StopSignal.h"

namespace engine {
namespace {
const std::atomic<bool> g_never{false};
}  // namespace

void StopSignal::Install() {}
bool StopSignal::requested() { return false; }
const std::atomic<bool>& StopSignal::flag() { return g_never; }
const char* StopSignal::name() { return ""; }
void StopSignal::Quitting() {}
void StopSignal::Done() {}

}  // namespace engine
