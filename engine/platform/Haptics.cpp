/*
 * Keeps one haptic service per world and creates it when first asked for. Requests go through
 * Service(), and SetService swaps what it returns.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// The world's service: closed with it, made anew for the next.
struct HapticsState final : WorldExtension {
    std::unique_ptr<IHapticService> service;
};
std::unique_ptr<IHapticService>& Current() { return World::Get().Extension<HapticsState>().service; }

}  // namespace

void LoggingHapticService::ImpactLight() { Log::Debug("[Haptics] Impact light"); }
void LoggingHapticService::NotificationSuccess() { Log::Debug("[Haptics] Notification success"); }
void LoggingHapticService::NotificationWarning() { Log::Debug("[Haptics] Notification warning"); }
void LoggingHapticService::NotificationFailure() { Log::Debug("[Haptics] Notification failure"); }

IHapticService& Haptics::Service() {
    std::unique_ptr<IHapticService>& service = Current();
    // Also reached after SetService(nullptr). The new service is dereferenced at once, so
    // CreateDefaultService must not return null.
    if (!service) service = CreateDefaultService();
    return *service;
}

// Destroys the previous service, so a reference obtained earlier from Service() must not be kept
// across this call.
void Haptics::SetService(std::unique_ptr<IHapticService> service) { Current() = std::move(service); }

}  // namespace engine
