/*
 * Describes the pooled component and makes the copies that PoolManager hands out.
 */
#include "Framework/Managers/Pool/PoolBase.h"

#include "engine/core/World.h"

namespace Framework::Managers::Pool {

void PoolBase::Describe(engine::reflect::Fields<PoolBase>& f) { f("instanceAmount", &PoolBase::instanceAmount); }

PoolBase* PoolBase::Clone() {
    engine::GameObject* copy = engine::Instantiate(gameObject());
    auto* pooled = copy->GetComponent<PoolBase>();
    // Hiding comes after copying, so the copy is taken from the state before it.
    Hide();
    return pooled;
}

PARCEL_REGISTER_TYPE(PoolBase)

}  // namespace Framework::Managers::Pool
