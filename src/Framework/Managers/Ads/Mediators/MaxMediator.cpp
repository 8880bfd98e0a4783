/*
 * Defines the defaulted constructor of a class without further behaviour.
 */
#include "Framework/Managers/Ads/Mediators/MaxMediator.h"

namespace Framework::Managers::Ads::Mediators {

MaxMediator::MaxMediator() = default;

}  // namespace Framework::Managers::Ads::Mediators
