/*
 * Keeps one social service per world, made on demand, so calls through Social share it until
 * SetService replaces it.
 */
#include "engine/platform/SocialService.h"

#include "engine/core/World.h"
#include "engine/platform/SocialLocal.h"

namespace engine {
namespace {

// The world's service: a new world signs in anew.
struct SocialState final : WorldExtension {
    std::unique_ptr<ISocialService> service;
};
std::unique_ptr<ISocialService>& Current() { return World::Get().Extension<SocialState>().service; }

}  // namespace

ISocialService& Social::Service() {
    std::unique_ptr<ISocialService>& service = Current();
    if (!service) service = std::make_unique<LocalSocialService>();
    return *service;
}

// Destroys the service it replaces, so a reference from an earlier Service() call must not be used
// afterwards.
void Social::SetService(std::unique_ptr<ISocialService> service) { Current() = std::move(service); }

}  // namespace engine
