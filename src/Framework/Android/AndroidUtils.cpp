/*
 * Registers the component type, which has no behaviour to implement.
 */
#include "Framework/Android/AndroidUtils.h"

namespace Framework::Android {

PARCEL_REGISTER_TYPE(AndroidUtils)

}  // namespace Framework::Android
