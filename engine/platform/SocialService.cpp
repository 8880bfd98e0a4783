/*
 * Keeps one owned service in a function-local static that the getter fills when it is empty and
 * the setter replaces.
 */
#include "engine/platform/SocialService.h"

#include "engine/platform/SocialLocal.h"

namespace engine {
namespace {

std::unique_ptr<ISocialService>& Current() {
    static std::unique_ptr<ISocialService> service;
    return service;
}

}  // namespace

ISocialService& Social::Service() {
    std::unique_ptr<ISocialService>& service = Current();
    if (!service) service = std::make_unique<LocalSocialService>();
    return *service;
}

// The replaced service is destroyed, which ends references Service() returned earlier.
void Social::SetService(std::unique_ptr<ISocialService> service) { Current() = std::move(service); }

}  // namespace engine
