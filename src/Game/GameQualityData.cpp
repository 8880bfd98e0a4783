/*
 * Only registers the preset type; its behaviour is in the header.
 */
#include "Game/GameQualityData.h"

PARCEL_REGISTER_TYPE(GameQualityData)
