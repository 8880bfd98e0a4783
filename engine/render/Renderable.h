#pragma once
// Anything that puts geometry into the 3D view.
//
// Each frame, during the render phase (after every per-frame step, tween and
// destruction), the renderer asks every Renderable whose component is
// enabled and whose object is active in the hierarchy for its draws:
//
//   class Sparks : public engine::Renderable {
//       PARCEL_TYPE(Sparks, ::engine::Renderable)
//   public:
//       engine::Ref<engine::Material> material;   // e.g. {"asset": "Materials/Spark"}
//       void CollectDraws(engine::DrawList& out) override {
//           mesh_.Clear();                         // rebuild the quads in world space ...
//           ...
//           mesh_.Touch();                         // ... and say so: the renderer re-uploads
//           out.Add({&mesh_, material.get(), engine::Matrix4(1.0f), false});  // mesh, material, model, castShadows
//       }
//   private:
//       engine::Mesh mesh_;
//   };
//
// What a draw promises and what the renderer does with it:
// - The mesh and the material must stay alive and unchanged until the frame
//   has been drawn (the end of the render phase). Owning them in the
//   component is the simple way. A null material draws the default white
//   "Lit" material; a null or empty mesh draws nothing.
// - `model` takes the mesh's vertices to world space (usually
//   transform().localToWorldMatrix(); identity for geometry already built in
//   world space, such as particles and trails).
// - A dynamic mesh calls Mesh::Touch() after changing its vertices; the
//   renderer uploads it again only when its version changed. Device buffers
//   of meshes that are not drawn for a couple of seconds are released.
// - Winding and culling follow Mesh.h: opaque draws lose their back faces,
//   transparent ones (particles, trails, sprites) show both sides.
// - Draws are batched: every draw of one frame with the same material, mesh
//   and texture is drawn by one instanced call (opaque ones sorted by
//   material, then mesh). Different tints, deformations and model matrices
//   do not break a batch, so sharing a material is what keeps the count of
//   draw calls low.
// - Transparent draws (a material with `transparent`, or the "Sprite" and
//   "Particle" shaders) come after the opaque ones, sorted back to front by
//   the distance of their model origin from the camera, without depth writes.
//   Consecutive draws with the same material, mesh and texture still merge.
// - The material's shader decides the look: "Lit" (directional light,
//   shadows, ambient, fog), "Unlit", "Sprite", "Particle" (unlit, fogged,
//   alpha blended, vertex colour times material colour times tint). Material
//   floats "brightness" (or "_Brightness") multiply rgb, "alpha" (or
//   "_Alpha") multiplies alpha.
// - Collect is called once per frame, before any camera renders, whatever
//   the number of cameras; do not assume a particular camera there (use
//   `faceCamera` for quads that must face the viewer).
//
// On a canvas. A renderable whose object, or an ancestor, carries a Canvas
// lives on that canvas (livesOnCanvas()): it adds no draws to the 3D view
// and the canvas asks it instead, through DrawOnCanvas, to queue overlay
// geometry in screen pixels, in hierarchy order among the canvas's other
// graphics and faded by the canvas groups above it. Particle systems and
// trails do so (their positions and sizes are then canvas units); other
// renderables draw nothing there.

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Mesh;
class Material;
class Texture2D;

// Squash and stretch along an axis through a pivot, in world space
// (what StretchDeformer hands to the meshes below it). With s = 1 + amount,
// lengths along the axis scale by s and lengths across it by 1/sqrt(s), so
// the volume is kept. amount 0 is no deformation.
struct Deformation {
    Vector3 pivot{0, 0, 0};
    Vector3 axis{0, 1, 0};  // unit length
    float amount = 0.0f;
};

struct DrawItem {
    DrawItem() = default;
    DrawItem(const Mesh* mesh_, const Material* material_, const Matrix4& model_, bool castShadows_ = true)
        : mesh(mesh_), material(material_), model(model_), castShadows(castShadows_) {}

    const Mesh* mesh = nullptr;
    const Material* material = nullptr;  // null: the default white "Lit" material
    Matrix4 model{1.0f};
    bool castShadows = true;

    // Optional extras; the defaults leave the draw as the four fields above say.
    bool receiveShadows = true;
    Color tint = Color::white();         // multiplies the material colour, per draw
    const Texture2D* texture = nullptr;  // replaces the material's texture (must have been applied)
    bool faceCamera = false;             // turn the mesh's xy plane to the camera (billboard)
    Deformation deformation;
};

class DrawList {
public:
    void Add(const DrawItem& item) { items_.push_back(item); }
    const std::vector<DrawItem>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void Clear() { items_.clear(); }  // keeps its capacity: no allocation in steady play

private:
    std::vector<DrawItem> items_;
};

// Base of everything drawn in the 3D view. Abstract: subclasses implement
// CollectDraws. Renderables know each other from the moment their object
// joins the world to their destruction, so templates (every level, the
// package, the effects, kept by the asset store) are never among them; the
// renderer draws the ones that are active and enabled.
class Renderable : public Component {
    PARCEL_TYPE(Renderable, ::engine::Component)
public:
    Renderable();
    ~Renderable() override;

    // Adds this frame's draws. Called once per frame in the render phase.
    virtual void CollectDraws(DrawList& out) = 0;
    // Queues this frame's overlay quads (Overlay.h) when it lives on a canvas;
    // called by the canvas after CollectDraws. alpha is the product of the
    // canvas groups above it. The default draws nothing.
    virtual void DrawOnCanvas(float alpha) { (void)alpha; }

    // True when this object or an ancestor carries a Canvas.
    bool livesOnCanvas() const;

    // Every Renderable of the world, inactive ones included and templates
    // not, in no particular order.
    static const std::vector<Renderable*>& All();
    // Asks every active, enabled Renderable of the world for its draws.
    static void CollectAll(DrawList& out);

protected:
    void OnJoinWorld() final;

private:
    static constexpr std::size_t kUnregistered = static_cast<std::size_t>(-1);
    std::size_t registryIndex_ = kUnregistered;
};

}  // namespace engine
