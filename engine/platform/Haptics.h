#pragma once
// Haptic feedback. The game asks for four kinds of feedback; the service in
// use decides how to render them. By default a rumble device found through
// SDL is used; without one every request is written to the debug log.

#include <memory>

namespace engine {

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

    // A rumble service on the first SDL haptic device that can rumble, or the
    // logging service when there is none. Initialises only SDL's haptic
    // subsystem.
    static std::unique_ptr<IHapticService> CreateDefaultService();
};

}  // namespace engine
