/*
 * Fills one named, rotating list of copies per template at creation and hands copies out from it.
 * Both GetObject and PutObject go through PoolOf to find the list and advance its cursor;
 * PutObject then also places, plays and activates the copy. The overloads taking an object only
 * turn it into its name, so that object itself is never handed out.
 */
#include "Framework/Managers/Pool/PoolManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Framework::Managers::Pool {

namespace {
// Waiting copies are moved here, far from the origin, and are not deactivated by the manager.
const engine::Vector3 kParked(9999.0f, 9999.0f, 9999.0f);
}

void PoolManager::Describe(engine::reflect::Fields<PoolManager>& f) { f("poolObjects", &PoolManager::poolObjects); }

void PoolManager::OnCreate() {
    instance = this;
    for (std::size_t i = 0; i < poolObjects.size(); ++i) {
        PoolBase* poolTemplate = poolObjects[i].get();
        if (!poolTemplate) {
            engine::Log::Error("[PoolManager] Pool template " + std::to_string(i) + " is missing on PoolManager of '" +
                               gameObject().name() + "'; skipped.");
            continue;
        }
        // A later template of the same name takes the name over; the earlier
        // one's copies stay children of the manager, out of the rotation.
        auto& copies = poolInstances[poolTemplate->gameObject().name()];
        // A fresh list also puts the cursor back to 0.
        copies = EnumeratorList<engine::Ref<PoolBase>>();
        // The clamp matters because a negative amount cast to size_t would become a huge size and
        // make reserve throw.
        copies.reserve(static_cast<std::size_t>(std::max(0, poolTemplate->instanceAmount)));
        for (int n = 0; n < poolTemplate->instanceAmount; ++n) {
            PoolBase* copy = poolTemplate->Clone();
            // A failed copy is skipped, so the pool may end up shorter than instanceAmount.
            if (!copy) continue;
            copy->transform().SetParent(&transform());
            copy->transform().set_position(kParked);
            copies.emplace_back(copy);
        }
    }
}

// Uses find because operator[] would quietly add an empty pool for a mistyped name.
EnumeratorList<engine::Ref<PoolBase>>& PoolManager::PoolOf(std::string_view objectName) {
    auto it = poolInstances.find(objectName);
    if (it == poolInstances.end()) throw UnknownPoolError(objectName);
    return it->second;
}

// The result is a view, not a copy: use it before the object is renamed or destroyed.
std::string_view PoolManager::NameOf(const PoolBase* obj) {
    if (!obj) throw std::invalid_argument("[PoolManager] No pooled object was given.");
    return obj->gameObject().name();
}

PoolBase* PoolManager::GetObject(std::string_view objectName) {
    // The cursor moves before the read, so a pool of three gives 1, 2, 0. It has moved even when
    // the copy found is null, so the following call tries the one after.
    PoolBase* copy = PoolOf(objectName).next().get();
    if (!copy)
        engine::Log::Error("[PoolManager] A copy of the pool '" + std::string(objectName) +
                           "' was destroyed outside the pool; nothing is handed out.");
    return copy;
}

PoolBase* PoolManager::GetObject(const PoolBase* obj) { return GetObject(NameOf(obj)); }

PoolBase* PoolManager::PutObject(std::string_view objectName, engine::Vector3 position, engine::Vector3 rotation) {
    PoolBase* copy = GetObject(objectName);
    if (!copy) return nullptr;
    copy->transform().set_position(position);
    copy->transform().set_eulerAngles(rotation);
    // Play comes before activation, so a copy that was deactivated after its last use is still
    // inactive while its override runs.
    copy->Play();
    copy->gameObject().SetActive(true);
    return copy;
}

PoolBase* PoolManager::PutObject(std::string_view objectName, engine::Vector3 position) {
    return PutObject(objectName, position, engine::Vector3(0.0f, 0.0f, 0.0f));
}

PoolBase* PoolManager::PutObject(const PoolBase* obj, engine::Vector3 position, engine::Vector3 rotation) {
    return PutObject(NameOf(obj), position, rotation);
}

PARCEL_REGISTER_TYPE(PoolManager)

}  // namespace Framework::Managers::Pool
