/*
 * Halts a package through its rigid body; without one it logs an error and changes nothing.
 */
#include "Scripts/Package.h"

#include "engine/core/Log.h"

void Package::SlowDown() {
    if (!rigidBody) {
        engine::Log::Error("[Package] No rigid body on '" + gameObject().name() + "'.");
        return;
    }
    rigidBody->set_velocity(engine::Vector3(0.0f));
    // Zero velocity alone would not last under further forces; the high drag damps any new motion.
    rigidBody->set_drag(100.0f);
}

PARCEL_REGISTER_TYPE(Package)
