/*
 * Converts colours between float and byte channels; a byte colour survives the trip to floats and
 * back unchanged.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
std::uint8_t ToByte(float channel) {
    // Clamping first keeps the cast in range: 0.5 gives 127.5 and rounds to 128, while 1.7 gives
    // 255.
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Color32 ToColor32(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Color ToColor(const Color32& c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

}  // namespace engine
