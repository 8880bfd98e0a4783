/*
 * Registers the AdjustNetwork type and defines no behaviour of its own.
 */
#include "Framework/Managers/Analytics/Networks/AdjustNetwork.h"

namespace Framework::Managers::Analytics::Networks {

PARCEL_REGISTER_TYPE(AdjustNetwork)

}  // namespace Framework::Managers::Analytics::Networks
