/*
 * Shifts a new level copy by its start marker's offset.
 */
#include "Scripts/Level.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

void Level::OnCreate() {
    if (!startPosition) {
        engine::Log::Error("[Level] No start marker on '" + gameObject().name() + "'.");
        return;
    }
    // With an unrotated, unscaled root, a marker at (3, 0, 5) puts the root at (-3, 0, -5).
    transform().set_position(-startPosition->localPosition());
    startPosition->gameObject().SetActive(false);
}

PARCEL_REGISTER_TYPE(Level)
