/*
 * Handles the contacts of a prop: any contact hands its rigid body, if set, over to gravity, while
 * the sound waits for an object tagged Package.
 */
#include "Scripts/Obstacle.h"

#include "Framework/Managers/Sound/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

using Framework::Managers::Sound::SoundManager;

void Obstacle::OnCollisionEnter(const engine::Collision& collision) {
    if (rigidbody) {
        rigidbody->set_isKinematic(false);
        rigidbody->set_useGravity(true);
    }
    if (collision.collider().gameObject().CompareTag("Package") && !hitTriggered) {
        if (SoundManager* sound = SoundManager::Instance()) sound->PlaySoundAt("Hit", transform().position());
        // Set only by a package, so an earlier bump from something else does not use up the sound.
        hitTriggered = true;
    }
}

PARCEL_REGISTER_TYPE(Obstacle)
