// The desktop's haptic feedback: rumble on the first SDL haptic device that
// can rumble (a game controller), else the debug log.

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"

namespace engine {
namespace {

// Owns an opened device whose rumble is already initialised, plus one count on SDL's haptic
// subsystem. TryCreateSdlService acquires both and the destructor gives both back, so a copy would
// release them twice.
class SdlHapticService : public IHapticService {
public:
    explicit SdlHapticService(SDL_Haptic* haptic) : haptic_(haptic) {}
    ~SdlHapticService() override {
        // After SDL_Quit the device is already closed.
        if (SDL_WasInit(SDL_INIT_HAPTIC)) {
            // The device is closed first, while its subsystem is still running.
            SDL_HapticClose(haptic_);
            SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        }
    }
    SdlHapticService(const SdlHapticService&) = delete;
    SdlHapticService& operator=(const SdlHapticService&) = delete;

    void ImpactLight() override { Pulse(haptic_pulses::kImpactLight); }
    void NotificationSuccess() override { Pulse(haptic_pulses::kSuccess); }
    void NotificationWarning() override { Pulse(haptic_pulses::kWarning); }
    void NotificationFailure() override { Pulse(haptic_pulses::kFailure); }

private:
    // A failed rumble is only logged, so callers never have to handle a missing pulse.
    void Pulse(HapticPulse pulse) {
        if (SDL_HapticRumblePlay(haptic_, pulse.strength, static_cast<Uint32>(pulse.milliseconds)) != 0)
            Log::Debug(std::string("[Haptics] Rumble failed: ") + SDL_GetError());
    }
    SDL_Haptic* haptic_;
};

std::unique_ptr<IHapticService> TryCreateSdlService() {
    // SDL counts these initialisations, so each success needs one matching quit: the service's
    // destructor makes it when a device is found, the end of this function when none is.
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    const int count = SDL_NumHaptics();
    for (int i = 0; i < count; ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (!haptic) continue;
        // SDL_HapticRumblePlay works only after SDL_HapticRumbleInit has succeeded, so a device
        // that fails either test is closed and the next is tried.
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0)
            return std::make_unique<SdlHapticService>(haptic);
        SDL_HapticClose(haptic);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
}

}  // namespace

std::unique_ptr<IHapticService> Haptics::CreateDefaultService() {
    if (auto service = TryCreateSdlService()) return service;
    return std::make_unique<LoggingHapticService>();
}

}  // namespace engine
