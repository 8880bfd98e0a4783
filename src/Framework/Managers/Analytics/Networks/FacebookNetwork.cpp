/*
 * Registers the FacebookNetwork type and defines no behaviour of its own.
 */
#include "Framework/Managers/Analytics/Networks/FacebookNetwork.h"

namespace Framework::Managers::Analytics::Networks {

PARCEL_REGISTER_TYPE(FacebookNetwork)

}  // namespace Framework::Managers::Analytics::Networks
