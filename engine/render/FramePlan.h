#pragma once
// What a frame draws, worked out without any graphics device: the draws of
// the renderables, grouped into instanced batches per camera and for the
// shadow map, and the overlay quads turned into vertices. Both renderers use
// it, so the null renderer's statistics (when it is asked to plan) are those
// of the OpenGL one.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Overlay.h"
#include "engine/render/Renderable.h"

namespace engine {

class Camera;

enum class ShaderKind { Lit, Unlit };

// Per-instance data, as the vertex shader reads it.
struct InstanceData {
    Matrix4 model;
    Vector4 tint;
    Vector4 deformPivotAmount;  // xyz pivot, w amount
    Vector4 deformAxisReceive;  // xyz axis, w: 1 receives shadows
};
static_assert(sizeof(InstanceData) == 28 * sizeof(float));

struct Batch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;  // never null (built-in default)
    const Texture2D* texture = nullptr;  // the draw's own texture; null: the material's
    ShaderKind shader = ShaderKind::Lit;
    bool transparent = false;
    BlendMode blend = BlendMode::Alpha;  // how a transparent batch mixes (the material's)
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
};

struct PassPlan {
    std::vector<Batch> batches;
    std::vector<InstanceData> instances;
    long triangles = 0;
    void Clear() {
        batches.clear();
        instances.clear();
        triangles = 0;
    }
};

struct OverlayBatch {
    const Texture2D* texture = nullptr;  // null: white
    BlendMode blend = BlendMode::Alpha;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
};

struct OverlayPlan {
    std::vector<OverlayVertex> vertices;  // six per quad (two triangles)
    std::vector<OverlayBatch> batches;
    void Clear() {
        vertices.clear();
        batches.clear();
    }
};

class FramePlan {
public:
    // Step 1 of a frame: asks the renderables for this frame's draws.
    void Collect();
    const DrawList& draws() const { return draws_; }
    DrawList& mutableDraws() { return draws_; }

    // The batches a camera draws: opaque ones sorted by shader, material,
    // mesh and texture, each group one batch; then transparent ones back to
    // front, consecutive equal ones merged.
    void PlanCamera(const Camera& camera, PassPlan& out) const;
    // The shadow casters' batches (opaque and transparent alike), one per mesh.
    void PlanShadows(PassPlan& out) const;
    // The queued overlay quads as vertices, merged while the texture and the blend are the same.
    static void PlanOverlay(const std::vector<OverlayQuad>& quads, OverlayPlan& out);

    static ShaderKind ShaderOf(const Material& material);
    static bool IsTransparent(const Material& material);
    // Material floats that tint: "brightness" multiplies rgb, "alpha" multiplies alpha
    // (also under the names "_Brightness" and "_Alpha"); 1 when absent.
    static float Brightness(const Material* material);
    static float Alpha(const Material* material);

private:
    // An opaque draw's place in the camera's order, worked out once per draw.
    struct OpaqueKey {
        std::uint32_t shader;
        std::uint32_t index;  // in draws_
        std::uint64_t material;
        std::uint64_t mesh;
        std::uintptr_t texture;
    };

    DrawList draws_;
    mutable std::vector<OpaqueKey> keys_;
    mutable std::vector<std::uint32_t> opaque_;
    mutable std::vector<std::uint32_t> order_;
    mutable std::vector<float> depth_;
};

}  // namespace engine
