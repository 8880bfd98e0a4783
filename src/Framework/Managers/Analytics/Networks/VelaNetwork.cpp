/*
 * Passes level events on to the Vela client, which is fetched again on every call, so this class
 * stores no client and has no state of its own.
 */
#include "Framework/Managers/Analytics/Networks/VelaNetwork.h"

#include "engine/analytics/AnalyticsClient.h"

namespace Framework::Managers::Analytics::Networks {

void VelaNetwork::Initialize() { engine::AnalyticsClients::Vela().Initialize(); }

void VelaNetwork::LevelEvent(LevelEventType levelEventType, int level, int score) {
    engine::IVelaClient& client = engine::AnalyticsClients::Vela();
    // The SDK takes its values untyped; levels and scores go as integers.
    const engine::VelaValue levelValue{static_cast<std::int64_t>(level)};
    const engine::VelaValue scoreValue{static_cast<std::int64_t>(score)};
    // The level and score go in the same order to whichever call matches the event type. There is
    // no default case, so a value that matches none sends nothing.
    switch (levelEventType) {
        case LevelEventType::Start: client.LevelStarted(levelValue, scoreValue); break;
        case LevelEventType::Fail: client.LevelFailed(levelValue, scoreValue); break;
        case LevelEventType::Complete: client.LevelComplete(levelValue, scoreValue); break;
    }
}

PARCEL_REGISTER_TYPE(VelaNetwork)

}  // namespace Framework::Managers::Analytics::Networks
