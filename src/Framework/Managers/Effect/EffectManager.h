#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Framework/Managers/Effect/EffectBase.h"
#include "Framework/Managers/Effect/EffectHolder.h"
#include "engine/core/Component.h"

namespace Framework::Managers::Effect {

// Plays particle effects by name. On creation it makes the instances of
// every template once, as children of its own object: one for a Singleton
// or a Clone template, instanceAmount for a Pool. A play places, colours and
// starts an instance: the one instance (Singleton), the next of the pool in
// rotation (Pool), or a fresh copy of the stored instance left in the scene
// (Clone).
class EffectManager : public engine::Component {
    PARCEL_TYPE(EffectManager, ::engine::Component)
public:
    std::vector<engine::Ref<EffectBase>> effectPrefabs;
    std::vector<EffectHolder> effectHolders;

    static void Describe(engine::reflect::Fields<EffectManager>& f);

    // The manager created last.
    static EffectManager* Instance() { return instance.get(); }

    // position: world position; rotation: world Euler angles in degrees.
    // A name no template has, or a template without instances, plays
    // nothing: one error line, and null.
    EffectBase* PlayEffect(const std::string& effectName, engine::Vector3 position, engine::Vector3 rotation,
                           int count = -1, std::optional<engine::Color> color = std::nullopt);
    EffectBase* PlayEffect(const EffectBase* effect, engine::Vector3 position, engine::Vector3 rotation,
                           int count = -1, std::optional<engine::Color> color = std::nullopt);

protected:
    void OnCreate() override;

private:
    EffectHolder* FindEffectHolderByName(const std::string& effectName);
    void MakeInstance(EffectBase& effectTemplate, EffectHolder& holder);

    static inline engine::Ref<EffectManager> instance;
};

}  // namespace Framework::Managers::Effect
