#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

void TrailRenderer::Describe(reflect::Fields<TrailRenderer>& f) {
    f("time", &TrailRenderer::time)("minVertexDistance", &TrailRenderer::minVertexDistance)(
        "startWidth", &TrailRenderer::startWidth)("endWidth", &TrailRenderer::endWidth)(
        "startColor", &TrailRenderer::startColor)("endColor", &TrailRenderer::endColor)(
        "emitting", &TrailRenderer::emitting)("material", &TrailRenderer::material);
}

void TrailRenderer::Clear() { points_.clear(); }

Vector3 TrailRenderer::GetPosition(int index) const { return points_.at(static_cast<std::size_t>(index)).position; }

float TrailRenderer::GetAge(int index) const { return Time::time() - points_.at(static_cast<std::size_t>(index)).born; }

void TrailRenderer::UpdatePoints() {
    const float now = Time::time();
    std::size_t expired = 0;
    while (expired < points_.size() && now - points_[expired].born >= time) ++expired;
    if (expired > 0) points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));
    if (!emitting) return;
    const Vector3 head = transform().position();
    if (points_.empty() || glm::distance(head, points_.back().position) >= minVertexDistance)
        points_.push_back({head, now});
}

void TrailRenderer::CollectDraws(DrawList& out) {
    UpdatePoints();
    const float now = Time::time();
    const Vector3 head = transform().position();
    // The newest point is usually a little behind the object: the strip ends at the object itself.
    const bool withHead = emitting && !points_.empty() && points_.back().position != head;
    const std::size_t count = points_.size() + (withHead ? 1 : 0);
    if (count < 2) return;
    auto positionAt = [&](std::size_t i) { return i < points_.size() ? points_[i].position : head; };
    auto ageAt = [&](std::size_t i) { return i < points_.size() ? now - points_[i].born : 0.0f; };

    Vector3 forward(0, 0, 1), eye(0, 0, 0);
    bool orthographic = true;
    if (const Camera* camera = Camera::main()) {
        forward = camera->transform().forward();
        eye = camera->transform().position();
        orthographic = camera->orthographic;
    }
    const Vector3 origin = positionAt(count - 1);

    mesh_.vertices.resize(count * 2);
    mesh_.indices.resize((count - 1) * 6);
    Vector3 side(0, 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3 p = positionAt(i);
        const Vector3 along = positionAt(std::min(i + 1, count - 1)) - positionAt(i > 0 ? i - 1 : 0);
        const Vector3 view = orthographic ? forward : p - eye;
        const Vector3 across = glm::cross(along, view);
        const float length = glm::length(across);
        if (length > 1e-6f) side = across / length;  // else keep the previous side (a kink seen end-on)
        const float u = time > 0.0f ? std::clamp(ageAt(i) / time, 0.0f, 1.0f) : 1.0f;
        const float halfWidth = 0.5f * (startWidth + (endWidth - startWidth) * u);
        const Color color{startColor.r + (endColor.r - startColor.r) * u, startColor.g + (endColor.g - startColor.g) * u,
                          startColor.b + (endColor.b - startColor.b) * u, startColor.a + (endColor.a - startColor.a) * u};
        const Vector3 normal = -forward;
        mesh_.vertices[i * 2] = {p - side * halfWidth - origin, normal, {u, 0}, color};
        mesh_.vertices[i * 2 + 1] = {p + side * halfWidth - origin, normal, {u, 1}, color};
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const auto a = static_cast<std::uint32_t>(i * 2);
        std::uint32_t* index = &mesh_.indices[i * 6];
        index[0] = a;
        index[1] = a + 1;
        index[2] = a + 3;
        index[3] = a;
        index[4] = a + 3;
        index[5] = a + 2;
    }
    mesh_.Touch();

    DrawItem item;
    item.mesh = &mesh_;
    item.material = material ? material.get() : &ParticleSystem::DefaultMaterial();
    item.model = glm::translate(Matrix4(1.0f), origin);
    item.castShadows = false;
    item.receiveShadows = false;
    out.Add(item);
}

PARCEL_REGISTER_TYPE(TrailRenderer)

}  // namespace engine
