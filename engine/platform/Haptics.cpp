#include "engine/platform/Haptics.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Short rumble pulses; stronger and longer as the news gets worse. Each
// request is one pulse so that nothing has to run after the call returns.
class SdlHapticService : public IHapticService {
public:
    explicit SdlHapticService(SDL_Haptic* haptic) : haptic_(haptic) {}
    ~SdlHapticService() override {
        // After SDL_Quit the device is already closed.
        if (SDL_WasInit(SDL_INIT_HAPTIC)) {
            SDL_HapticClose(haptic_);
            SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        }
    }
    SdlHapticService(const SdlHapticService&) = delete;
    SdlHapticService& operator=(const SdlHapticService&) = delete;

    void ImpactLight() override { Pulse(0.3f, 20); }
    void NotificationSuccess() override { Pulse(0.5f, 40); }
    void NotificationWarning() override { Pulse(0.7f, 80); }
    void NotificationFailure() override { Pulse(1.0f, 150); }

private:
    void Pulse(float strength, Uint32 milliseconds) {
        if (SDL_HapticRumblePlay(haptic_, strength, milliseconds) != 0)
            Log::Debug(std::string("[Haptics] Rumble failed: ") + SDL_GetError());
    }
    SDL_Haptic* haptic_;
};

std::unique_ptr<IHapticService> TryCreateSdlService() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    const int count = SDL_NumHaptics();
    for (int i = 0; i < count; ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (!haptic) continue;
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0)
            return std::make_unique<SdlHapticService>(haptic);
        SDL_HapticClose(haptic);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
}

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

std::unique_ptr<IHapticService> Haptics::CreateDefaultService() {
    if (auto service = TryCreateSdlService()) return service;
    return std::make_unique<LoggingHapticService>();
}

IHapticService& Haptics::Service() {
    std::unique_ptr<IHapticService>& service = Current();
    if (!service) service = CreateDefaultService();
    return *service;
}

void Haptics::SetService(std::unique_ptr<IHapticService> service) { Current() = std::move(service); }

}  // namespace engine
