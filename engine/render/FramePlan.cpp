/*
 * Turns a frame's draws and overlay quads into batches plus flat arrays of instances or vertices,
 * with no graphics calls. Collect has to run first; PlanCamera and PlanShadows then pick draws by
 * index, sort the indices and hand them to Emit, which walks them and merges neighbours, so the
 * sort order decides how many batches come out. The index, key and depth vectors are scratch
 * members overwritten by the const planning methods, so two plans must not be made on one object
 * at the same time. PlanOverlay is separate: it uses no member state and keeps the order of its
 * input.
 */
#include "engine/render/FramePlan.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/render/BuiltinMaterials.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

// Stands in the built-in lit material for null, so callers get a reference without testing. Emit
// stores the address of the result in the batch.
const Material& MaterialOf(const DrawItem& item) { return item.material ? *item.material : BuiltinMaterials::Lit(); }

// Emit reads item.mesh without a check, so both planning methods filter with this before they list
// an index.
bool Drawable(const DrawItem& item) { return item.mesh && !item.mesh->indices.empty() && !item.mesh->vertices.empty(); }

// Compares identity, not content: two materials with equal values but different addresses still
// split a batch.
bool SameBatch(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && &MaterialOf(a) == &MaterialOf(b) && a.texture == b.texture;
}

// The sizes are column lengths, so the sign of a mirrored axis is lost: a first column of (0, 0,
// -2) gives an x size of 2.
Matrix4 FacingCamera(const Matrix4& model, const Quaternion& cameraRotation) {
    // Keep the position and the size along each axis; take the camera's turn.
    const Vector3 position(model[3]);
    const Vector3 scale(glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2])));
    // Read right to left for a vertex: scale, then turn, then move. Another order would shear the
    // shape or swing it around the origin.
    return glm::scale(glm::translate(Matrix4(1.0f), position) * glm::mat4_cast(cameraRotation), scale);
}

// Packs the draw's flags and factors into the spare w components, which keeps the instance at
// seven four-float vectors.
InstanceData MakeInstance(const DrawItem& item, const Matrix4& model) {
    InstanceData d;
    d.model = model;
    d.tint = Vector4(item.tint.r, item.tint.g, item.tint.b, item.tint.a);
    d.deformPivotAmount = Vector4(item.deformation.pivot, item.deformation.amount);
    d.deformAxisReceive = Vector4(item.deformation.axis, item.receiveShadows ? 1.0f : 0.0f);
    return d;
}

// Appends the draws in `order` to the pass, merging neighbours that share
// mesh, material and texture into one batch.
void Emit(const std::vector<DrawItem>& items, const std::vector<std::uint32_t>& order, bool transparent,
          const Camera* camera, PassPlan& out, bool meshOnly = false) {
    const Quaternion cameraRotation = camera ? camera->transform().rotation() : Quaternion(1, 0, 0, 0);
    const DrawItem* previous = nullptr;
    for (std::uint32_t index : order) {
        const DrawItem& item = items[index];
        // Compares with the draw just before, not with earlier batches: the order A, A, B, A gives
        // three batches. With meshOnly the batch carries the material and texture of its first
        // draw, whatever the later ones have.
        if (!previous || (meshOnly ? previous->mesh != item.mesh : !SameBatch(*previous, item))) {
            Batch batch;
            batch.mesh = item.mesh;
            batch.material = &MaterialOf(item);
            batch.texture = item.texture;
            batch.shader = FramePlan::ShaderOf(*batch.material);
            batch.transparent = transparent;
            batch.blend = batch.material->blend;
            // Taken before this draw's instance is added, so it is the batch's start: batches of 3
            // and 2 draws start at 0 and 3.
            batch.firstInstance = static_cast<std::uint32_t>(out.instances.size());
            out.batches.push_back(batch);
        }
        previous = &item;
        const Matrix4 model = (item.faceCamera && camera) ? FacingCamera(item.model, cameraRotation) : item.model;
        out.instances.push_back(MakeInstance(item, model));
        ++out.batches.back().instanceCount;
        out.triangles += static_cast<long>(item.mesh->triangleCount());
    }
}

}  // namespace

// The list is emptied first, or the last frame's draws would be planned again.
void FramePlan::Collect() {
    draws_.Clear();
    Renderable::CollectAll(draws_);
}

// Anything but the exact text "Lit" counts as unlit, including "Sprite" and "Particle".
ShaderKind FramePlan::ShaderOf(const Material& material) {
    return material.shader == "Lit" ? ShaderKind::Lit : ShaderKind::Unlit;
}

// One sign is enough: an additive, sprite or particle material goes to the sorted transparent
// draws even when its own flag is off.
bool FramePlan::IsTransparent(const Material& material) {
    return material.transparent || material.blend == BlendMode::Additive || material.shader == "Sprite" ||
           material.shader == "Particle";
}

// The plain name wins when a material has both properties.
float FramePlan::Brightness(const Material* material) {
    if (!material) return 1.0f;
    if (material->HasProperty("brightness")) return material->GetFloat("brightness");
    if (material->HasProperty("_Brightness")) return material->GetFloat("_Brightness");
    return 1.0f;
}

float FramePlan::Alpha(const Material* material) {
    if (!material) return 1.0f;
    if (material->HasProperty("alpha")) return material->GetFloat("alpha");
    if (material->HasProperty("_Alpha")) return material->GetFloat("_Alpha");
    return 1.0f;
}

// One loop splits the draws: opaque ones become sort keys, transparent ones go into order_. Both
// groups are emitted into the same plan, opaque first, so the transparent batches' instances
// follow on from the opaque ones.
void FramePlan::PlanCamera(const Camera& camera, PassPlan& out) const {
    out.Clear();
    const auto& items = draws_.items();
    keys_.clear();
    order_.clear();
    // Indexed by the draw's index, not by its place in order_. Entries of opaque draws stay 0 and
    // are not read.
    depth_.assign(items.size(), 0.0f);
    const Vector3 eye = camera.transform().position();
    const Vector3 forward = camera.transform().forward();
    // The material is looked at once per draw here, not in every comparison of the sorts.
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (!Drawable(item)) continue;
        const Material& material = MaterialOf(item);
        if (!IsTransparent(material)) {
            // The texture takes part by address, which brings equal textures together but gives
            // them no meaningful order.
            keys_.push_back({static_cast<std::uint32_t>(ShaderOf(material)), i, material.instanceId(),
                             item.mesh->serial(), reinterpret_cast<std::uintptr_t>(item.texture)});
            continue;
        }
        order_.push_back(i);
        // The fourth column is the draw's position; its extent plays no part in the depth.
        const Vector3 origin(item.model[3]);
        // Distance along the view for orthographic cameras, from the eye otherwise.
        depth_[i] = camera.orthographic ? glm::dot(origin - eye, forward) : glm::length(origin - eye);
    }

    // Opaque: by shader, material, mesh and texture, then the draw's own
    // index, so equal draws keep their order without a stable sort's buffer.
    std::sort(keys_.begin(), keys_.end(), [](const OpaqueKey& a, const OpaqueKey& b) {
        // Compares field by field from the left. The index comes last and is unique, so no two
        // keys are equal.
        return std::tie(a.shader, a.material, a.mesh, a.texture, a.index) <
               std::tie(b.shader, b.material, b.mesh, b.texture, b.index);
    });
    opaque_.clear();
    for (const OpaqueKey& key : keys_) opaque_.push_back(key.index);
    Emit(items, opaque_, false, &camera, out);

    // Farthest first, so nearer draws blend over farther ones: depths 2, 9, 5 come out as 9, 5, 2.
    // Equal depths keep the order of collection.
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
        return depth_[a] != depth_[b] ? depth_[a] > depth_[b] : a < b;
    });
    Emit(items, order_, true, &camera, out);
}

// Draws that face the camera are left out, as this pass has no camera to turn them to. It reuses
// order_, which is free again once PlanCamera returns.
void FramePlan::PlanShadows(PassPlan& out) const {
    out.Clear();
    const auto& items = draws_.items();
    order_.clear();
    for (std::uint32_t i = 0; i < items.size(); ++i)
        if (Drawable(items[i]) && items[i].castShadows && !items[i].faceCamera) order_.push_back(i);
    // Depth alone is drawn: the material does not matter, so casters batch by mesh.
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::uint64_t sa = items[a].mesh->serial(), sb = items[b].mesh->serial();
        return sa != sb ? sa < sb : a < b;
    });
    Emit(items, order_, false, nullptr, out, true);
}

// Later quads cover earlier ones, so nothing is sorted and just neighbours merge.
void FramePlan::PlanOverlay(const std::vector<OverlayQuad>& quads, OverlayPlan& out) {
    out.Clear();
    for (const OverlayQuad& q : quads) {
        const bool triangles = q.triangles != nullptr;
        // These tests and the alpha test below come before a batch is opened, so a dropped quad
        // neither leaves an empty batch nor splits its neighbours.
        if (triangles ? q.triangles->size() < 3 : (q.rect.width == 0.0f || q.rect.height == 0.0f)) continue;
        const float brightness = Brightness(q.material);
        const Vector4 color(q.color.r * brightness, q.color.g * brightness, q.color.b * brightness,
                            q.color.a * Alpha(q.material));
        if (color.a <= 0.0f) continue;
        const BlendMode blend = q.material ? q.material->blend : BlendMode::Alpha;
        if (out.batches.empty() || out.batches.back().texture != q.texture || out.batches.back().blend != blend)
            out.batches.push_back({q.texture, blend, static_cast<std::uint32_t>(out.vertices.size()), 0});
        if (triangles) {
            // Rounds down to whole triangles: 8 vertices give 6.
            const std::size_t count = q.triangles->size() - q.triangles->size() % 3;
            for (std::size_t i = 0; i < count; ++i) {
                const OverlayVertex& v = (*q.triangles)[i];
                out.vertices.push_back({v.position, v.uv, v.color * color});
            }
            out.batches.back().vertexCount += static_cast<std::uint32_t>(count);
            continue;
        }
        // The pivot is a fraction of the rectangle: x 10, width 40 and pivot 0.5 turn around x 30.
        const Vector2 pivot(q.rect.x + q.pivot.x * q.rect.width, q.rect.y + q.pivot.y * q.rect.height);
        const float radians = glm::radians(q.rotationDegrees);
        const float c = std::cos(radians), s = std::sin(radians);
        // An unrotated corner is returned as it came, free of the rounding that subtracting and
        // adding the pivot could bring.
        auto corner = [&](float x, float y) {
            if (q.rotationDegrees == 0.0f) return Vector2(x, y);
            const Vector2 d(x - pivot.x, y - pivot.y);
            return pivot + Vector2(d.x * c - d.y * s, d.x * s + d.y * c);
        };
        const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.width, y1 = q.rect.y + q.rect.height;
        const float u0 = q.uv.x, v0 = q.uv.y, u1 = q.uv.x + q.uv.width, v1 = q.uv.y + q.uv.height;
        const OverlayVertex bl{corner(x0, y0), {u0, v0}, color};
        const OverlayVertex br{corner(x1, y0), {u1, v0}, color};
        const OverlayVertex tr{corner(x1, y1), {u1, v1}, color};
        const OverlayVertex tl{corner(x0, y1), {u0, v1}, color};
        // Two triangles share the diagonal from bl to tr; both corners are repeated because the
        // vertices are drawn without indices.
        out.vertices.insert(out.vertices.end(), {bl, br, tr, bl, tr, tl});
        out.batches.back().vertexCount += 6;
    }
}

}  // namespace engine
