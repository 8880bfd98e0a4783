#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Framework/Managers/Pool/EnumeratorList.h"
#include "Framework/Managers/Pool/PoolBase.h"
#include "engine/core/Math.h"

namespace Framework::Managers::Pool {

// A name that has no pool.
class UnknownPoolError : public std::out_of_range {
public:
    explicit UnknownPoolError(std::string_view objectName)
        : std::out_of_range("[PoolManager] There is no pool named '" + std::string(objectName) + "'.") {}
};

// Keeps, for each template of poolObjects, instanceAmount copies made once on
// creation (children of the manager's object, waiting at (9999, 9999, 9999)),
// and hands them out by the template's object name in rotation. Nothing is
// given back: a copy is handed out again when the rotation returns to it,
// whether or not it is still in use. Handing one out allocates nothing.
//
// A name without a pool raises UnknownPoolError; a pool without copies
// raises std::out_of_range. Either way nothing is handed out.
class PoolManager : public engine::Component {
    PARCEL_TYPE(PoolManager, ::engine::Component)
public:
    std::vector<engine::Ref<PoolBase>> poolObjects;

    static void Describe(engine::reflect::Fields<PoolManager>& f);

    // The manager created last.
    static PoolManager* Instance() { return instance.get(); }

    // The next copy of the pool, placed at the world position with the world
    // Euler angles (degrees), played and activated.
    PoolBase* PutObject(std::string_view objectName, engine::Vector3 position, engine::Vector3 rotation);
    PoolBase* PutObject(std::string_view objectName, engine::Vector3 position);
    PoolBase* PutObject(const PoolBase* obj, engine::Vector3 position, engine::Vector3 rotation);
    // The next copy of the pool, untouched.
    PoolBase* GetObject(std::string_view objectName);
    PoolBase* GetObject(const PoolBase* obj);

protected:
    void OnCreate() override;

private:
    // Names are looked up without making a string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    EnumeratorList<engine::Ref<PoolBase>>& PoolOf(std::string_view objectName);
    static std::string_view NameOf(const PoolBase* obj);

    std::unordered_map<std::string, EnumeratorList<engine::Ref<PoolBase>>, NameHash, std::equal_to<>> poolInstances;

    static inline engine::Ref<PoolManager> instance;
};

}  // namespace Framework::Managers::Pool
