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
        if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound("Hit", 1.0f, 1.0f, false);
        hitTriggered = true;
    }
}

PARCEL_REGISTER_TYPE(Obstacle)
