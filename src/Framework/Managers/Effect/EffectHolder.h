#pragma once

#include <string>
#include <vector>

#include "Framework/Managers/Effect/EffectBase.h"

namespace Framework::Managers::Effect {

// The instances the manager made of one effect template, handed out in
// rotation: the first call to next gives the second instance, and the
// rotation wraps to the first after the last.
class EffectHolder {
public:
    std::string name;
    std::vector<engine::Ref<EffectBase>> instances;

    // The next instance of the rotation; null when there is none.
    EffectBase* next();

private:
    int index = 0;
};

}  // namespace Framework::Managers::Effect
