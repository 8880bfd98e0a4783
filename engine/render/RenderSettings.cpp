/*
 * Keeps RenderSettings objects listed in order of construction, so that current() can return the
 * earliest one in use.
 */
#include "engine/render/RenderSettings.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Never freed, so settings destroyed during program exit can still take themselves off the list.
std::vector<RenderSettings*>& All() {
    static auto* all = new std::vector<RenderSettings*>();
    return *all;
}
}  // namespace

RenderSettings::RenderSettings() { All().push_back(this); }
RenderSettings::~RenderSettings() { std::erase(All(), this); }

RenderSettings* RenderSettings::current() {
    for (RenderSettings* settings : All())
        if (settings->isActiveAndEnabled() && !settings->gameObject().isTemplate()) return settings;
    return nullptr;
}

PARCEL_REGISTER_TYPE(RenderSettings)

}  // namespace engine
