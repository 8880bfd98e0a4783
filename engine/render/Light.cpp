#include "engine/render/Light.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// In creation order; never destroyed, as lights in templates leave during exit.
std::vector<Light*>& Lights() {
    static auto* lights = new std::vector<Light*>();
    return *lights;
}
}  // namespace

Light::Light() { Lights().push_back(this); }
Light::~Light() { std::erase(Lights(), this); }

Vector3 Light::direction() const { return glm::normalize(transform().forward()); }

Light* Light::main() {
    // A walk over the lights alone: no search through every component, no allocation.
    for (Light* light : Lights())
        if (light->isActiveAndEnabled() && !light->gameObject().isTemplate()) return light;
    return nullptr;
}

PARCEL_REGISTER_TYPE(Light)

}  // namespace engine
