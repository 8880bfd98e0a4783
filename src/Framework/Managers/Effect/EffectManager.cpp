/*
 * Builds one holder of inactive instances per effect template at creation, then serves play
 * requests from those holders. A request goes from the name to its holder, and the holder's first
 * instance decides how the instance to play is chosen. That instance is placed, then started, and
 * returned to the caller. Plays made before OnCreate has filled effectHolders find no name and
 * return null.
 */
#include "Framework/Managers/Effect/EffectManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Framework::Managers::Effect {

void EffectManager::Describe(engine::reflect::Fields<EffectManager>& f) {
    f("effectPrefabs", &EffectManager::effectPrefabs);
}

void EffectManager::OnCreate() {
    instance = this;

    // Instances left from an earlier generation go first.
    std::vector<engine::GameObject*> leftovers;
    // Children are gathered before any is destroyed, so the index loop does not walk a child list
    // that is shrinking under it.
    for (int i = 0; i < transform().childCount(); ++i) leftovers.push_back(&transform().GetChild(i)->gameObject());
    for (engine::GameObject* child : leftovers) engine::DestroyImmediate(child);

    // Without this, a second OnCreate would append holders behind the old ones, and name lookups
    // would still stop at the old ones.
    effectHolders.clear();
    for (std::size_t i = 0; i < effectPrefabs.size(); ++i) {
        EffectBase* effectTemplate = effectPrefabs[i].get();
        if (!effectTemplate) {
            engine::Log::Error("[EffectManager] Effect template " + std::to_string(i) +
                               " is missing on EffectManager of '" + gameObject().name() + "'; skipped.");
            continue;
        }
        EffectHolder holder;
        holder.name = effectTemplate->gameObject().name();
        // A Pool template with instanceAmount 5 gets 5 instances. With 0 or less the holder is
        // still added but empty, so a play reports a missing instance, not an unknown name.
        const int amount =
            effectTemplate->effectGenerateMethod == EffectBase::EffectGenerateMethod::Pool ? effectTemplate->instanceAmount : 1;
        for (int n = 0; n < amount; ++n) MakeInstance(*effectTemplate, holder);
        effectHolders.push_back(std::move(holder));
    }
}

void EffectManager::MakeInstance(EffectBase& effectTemplate, EffectHolder& holder) {
    EffectBase* made = effectTemplate.Clone();
    // A failed copy is left out, so a holder can have fewer instances than the template asked for.
    if (!made) return;
    made->transform().SetParent(&transform());
    made->gameObject().SetActive(false);
    holder.instances.emplace_back(made);
}

// The first match wins: of two templates with the same name, only the earlier one is found. The
// pointer aims into effectHolders and holds only until that vector changes.
EffectHolder* EffectManager::FindEffectHolderByName(const std::string& effectName) {
    for (EffectHolder& holder : effectHolders)
        if (holder.name == effectName) return &holder;
    return nullptr;
}

EffectBase* EffectManager::PlayEffect(const std::string& effectName, engine::Vector3 position,
                                      engine::Vector3 rotation, int count, std::optional<engine::Color> color) {
    EffectHolder* holder = FindEffectHolderByName(effectName);
    if (!holder) {
        engine::Log::Error("[EffectManager] There is no effect named '" + effectName + "' in EffectManager of '" +
                           gameObject().name() + "'.");
        return nullptr;
    }
    // The holder keeps no link to its template, so the first instance supplies the generate method
    // for the whole holder.
    EffectBase* first = holder->instances.empty() ? nullptr : holder->instances.front().get();
    if (!first) {
        engine::Log::Error("[EffectManager] The effect '" + effectName + "' has no instance to play.");
        return nullptr;
    }
    if (color) first->set_color(*color);

    EffectBase* chosen = nullptr;
    switch (first->effectGenerateMethod) {
        case EffectBase::EffectGenerateMethod::Singleton: chosen = first; break;
        case EffectBase::EffectGenerateMethod::Pool: chosen = holder->next(); break;
        case EffectBase::EffectGenerateMethod::Clone: chosen = first->Clone(); break;
    }
    // Reached when the copy failed or the rotation came to an instance whose reference is now
    // null.
    if (!chosen) {
        engine::Log::Error("[EffectManager] The effect '" + effectName + "' has no instance to play.");
        return nullptr;
    }
    // Placed before Play, so the effect starts at the requested spot and angle.
    chosen->transform().set_position(position);
    chosen->transform().set_eulerAngles(rotation);
    chosen->Play(count);
    return chosen;
}

// Only the object name of the given effect is used: what plays comes from the holder of that name,
// not from the object passed in.
EffectBase* EffectManager::PlayEffect(const EffectBase* effect, engine::Vector3 position, engine::Vector3 rotation,
                                      int count, std::optional<engine::Color> color) {
    if (!effect) {
        engine::Log::Error("[EffectManager] PlayEffect was given no effect (EffectManager of '" +
                           gameObject().name() + "').");
        return nullptr;
    }
    return PlayEffect(effect->gameObject().name(), position, rotation, count, color);
}

PARCEL_REGISTER_TYPE(EffectManager)

}  // namespace Framework::Managers::Effect
