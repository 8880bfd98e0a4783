/*
 * Registers the player record type; its data lives in the header.
 */
#include "Data/PlayerData.h"

namespace Data {
PARCEL_REGISTER_TYPE(PlayerData)
}
