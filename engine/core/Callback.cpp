/*
 * Hands out callback serials from 1 up; 0 marks natural identities.
 */
#include "engine/core/Callback.h"

namespace engine::detail {

std::uint64_t NextCallbackSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

}  // namespace engine::detail
