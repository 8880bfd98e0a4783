/*
 * Turns the authored mesh name and shape fields into a shared primitive mesh, and hands the
 * renderer one draw item for it. The lookup is cached and repeated when a shaping field changes; a
 * mesh set by code takes precedence over it.
 */
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/StretchDeformer.h"

namespace engine {

void MeshRenderer::Describe(reflect::Fields<MeshRenderer>& f) {
    f("mesh", &MeshRenderer::mesh)("size", &MeshRenderer::size)("radius", &MeshRenderer::radius)(
        "height", &MeshRenderer::height)("segments", &MeshRenderer::segments)("material", &MeshRenderer::material)(
        "color", &MeshRenderer::color)("castShadows", &MeshRenderer::castShadows)(
        "receiveShadows", &MeshRenderer::receiveShadows);
}

const Mesh* MeshRenderer::sharedMesh() {
    if (custom_) return custom_;
    // Cached until a field that shapes the mesh changes.
    if (resolved_ && resolvedName_ == mesh && resolvedShape_.size == size && resolvedShape_.radius == radius &&
        resolvedShape_.height == height && resolvedShape_.segments == segments)
        return resolved_;
    const auto type = Primitives::Parse(mesh);
    if (!type) {
        // An unknown name is parsed again on each call, but logged once until the name changes.
        if (!reportedBadName_ || resolvedName_ != mesh) {
            Log::Error("[MeshRenderer] Unknown mesh '" + mesh + "' on '" + gameObject().name() +
                       "'; use Box, Cylinder, Sphere, Capsule, Plane, Cone or Quad.");
            reportedBadName_ = true;
        }
        resolvedName_ = mesh;
        resolved_ = nullptr;
        return nullptr;
    }
    resolvedShape_ = PrimitiveShape{*type, size, radius, height, segments};
    resolvedName_ = mesh;
    // The primitive comes at unit size, and scale_ receives the factors that meshScale() later
    // returns.
    resolved_ = &Primitives::GetScaled(resolvedShape_, scale_);
    return resolved_;
}

void MeshRenderer::CollectDraws(DrawList& out) {
    const Mesh* m = sharedMesh();
    if (!m) return;
    DrawItem item;
    item.mesh = m;
    item.material = material.get();
    // sharedMesh() has to run before meshScale(), as it does above, because resolving refreshes
    // scale_. The scale is applied in local space, before the object's own transform.
    item.model = glm::scale(transform().localToWorldMatrix(), meshScale());
    item.castShadows = castShadows;
    item.receiveShadows = receiveShadows;
    item.tint = color;
    item.deformation = StretchDeformer::For(*this, deformers_);
    out.Add(item);
}

PARCEL_REGISTER_TYPE(MeshRenderer)

}  // namespace engine
