/*
 * Registers the TenjinNetwork type and defines no behaviour of its own.
 */
#include "Framework/Managers/Analytics/Networks/TenjinNetwork.h"

namespace Framework::Managers::Analytics::Networks {

PARCEL_REGISTER_TYPE(TenjinNetwork)

}  // namespace Framework::Managers::Analytics::Networks
