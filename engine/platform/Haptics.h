#pragma once
// Haptic feedback. The game asks for four kinds of feedback; the service in
// use decides how to render them. By default the platform's own service is
// used (see CreateDefaultService).

#include <memory>

namespace engine {

// One buzz for each kind of feedback: stronger and longer as the news gets
// worse. Each request is one pulse, so nothing has to run after the call.
struct HapticPulse {
    float strength;    // 0 to 1, where the device can vary it
    int milliseconds;
};
namespace haptic_pulses {
inline constexpr HapticPulse kImpactLight{0.3f, 20};
inline constexpr HapticPulse kSuccess{0.5f, 40};
inline constexpr HapticPulse kWarning{0.7f, 80};
inline constexpr HapticPulse kFailure{1.0f, 150};
}  // namespace haptic_pulses

class IHapticService {
public:
    virtual ~IHapticService() = default;
    virtual void ImpactLight() = 0;
    virtual void NotificationSuccess() = 0;
    virtual void NotificationWarning() = 0;
    virtual void NotificationFailure() = 0;
};

// Writes each request to the debug log, e.g. "[Haptics] Impact light".
class LoggingHapticService : public IHapticService {
public:
    void ImpactLight() override;
    void NotificationSuccess() override;
    void NotificationWarning() override;
    void NotificationFailure() override;
};

class Haptics {
public:
    Haptics() = delete;

    // The service in use; the default one is made at first use. The service
    // is the world's: a new world makes its own.
    static IHapticService& Service();
    // Installs a service; null returns to the default at the next use.
    static void SetService(std::unique_ptr<IHapticService> service);

    // The platform's service. On a desktop: a rumble service on the first SDL
    // haptic device that can rumble, or the logging service when there is
    // none (initialises only SDL's haptic subsystem; desktop/SdlHaptics.cpp). In a
    // browser: the Vibration API where the browser has it, and nothing at
    // all where it has not (web/VibrationHaptics.cpp). Each platform backend defines it.
    static std::unique_ptr<IHapticService> CreateDefaultService();
};

}  // namespace engine
