// A page's haptic feedback: one buzz through the Vibration API where the
// browser has it (phones' browsers, mostly), and nothing at all where it has
// not, or before the player has touched the page (a browser refuses, and
// complains, until then).

#include <emscripten.h>

#include "engine/platform/Haptics.h"

namespace engine {
namespace {

EM_JS(void, Vibrate, (int milliseconds), {
    try {
        if (typeof navigator.vibrate !== "function") return;
        if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
        navigator.vibrate(milliseconds);
    } catch (e) {
        // A browser that has the call but refuses it: no buzz, as without one.
    }
});

class VibrationHapticService : public IHapticService {
public:
    void ImpactLight() override { Vibrate(haptic_pulses::kImpactLight.milliseconds); }
    void NotificationSuccess() override { Vibrate(haptic_pulses::kSuccess.milliseconds); }
    void NotificationWarning() override { Vibrate(haptic_pulses::kWarning.milliseconds); }
    void NotificationFailure() override { Vibrate(haptic_pulses::kFailure.milliseconds); }
};

}  // namespace

std::unique_ptr<IHapticService> Haptics::CreateDefaultService() { return std::make_unique<VibrationHapticService>(); }

}  // namespace engine
