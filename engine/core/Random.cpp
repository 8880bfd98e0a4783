#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace engine {
namespace {

std::mt19937& Engine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

// Uniform in [-1, 1].
float Signed() { return Random::value() * 2.0f - 1.0f; }

}  // namespace

void Random::InitState(int seed) { Engine().seed(static_cast<std::mt19937::result_type>(seed)); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> distribution(min, max - 1);
    return distribution(Engine());
}

float Random::Range(float min, float max) {
    const float result = min + (max - min) * value();
    // Rounding must not carry the value past a bound.
    return std::clamp(result, std::min(min, max), std::max(min, max));
}

float Random::value() {
    // 2^24 + 1 equally likely steps, so both 0 and 1 can come out exactly.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> distribution(0, kSteps);
    return static_cast<float>(distribution(Engine())) / static_cast<float>(kSteps);
}

Vector3 Random::insideUnitSphere() {
    // Rejection from the enclosing cube keeps the density uniform.
    for (;;) {
        const Vector3 p(Signed(), Signed(), Signed());
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        const Vector3 p(Signed(), Signed(), Signed());
        const float lengthSquared = glm::dot(p, p);
        // Points very near the centre have no reliable direction.
        if (lengthSquared <= 1.0f && lengthSquared > 1e-4f) return p / std::sqrt(lengthSquared);
    }
}

}  // namespace engine
