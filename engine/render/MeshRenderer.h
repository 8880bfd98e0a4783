#pragma once
// Draws one of the built-in meshes (see Primitives.h) with a material.
// Shapes made of several primitives are objects with children, each with its
// own MeshRenderer (in a template file, for instance).
//
// Authored fields: mesh ("Box", "Cylinder", "Sphere", "Capsule", "Plane",
// "Cone", "Quad"), size (Box, Plane, Quad), radius, height and segments
// (the round ones), material ({"asset": "Materials/Red"}; none: plain white),
// color (a tint multiplied into the material's colour, white by default;
// tinted copies of one material still batch together), castShadows,
// receiveShadows.

#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderable.h"
#include "engine/render/StretchDeformer.h"

namespace engine {

class MeshRenderer : public Renderable {
    PARCEL_TYPE(MeshRenderer, ::engine::Renderable)
public:
    std::string mesh = "Box";
    Vector3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 1.0f;
    int segments = 24;
    Ref<Material> material;
    Color color = Color::white();
    bool castShadows = true;
    bool receiveShadows = true;

    static void Describe(reflect::Fields<MeshRenderer>& f);

    // A mesh made by code instead of the named primitive; the caller keeps it
    // alive while it is set. Null goes back to the primitive.
    void set_sharedMesh(const Mesh* mesh) { custom_ = mesh; }
    // The mesh drawn now (null when the name is not a known primitive). A
    // primitive's mesh is shared at unit size; meshScale() sizes it.
    const Mesh* sharedMesh();
    Vector3 meshScale() const { return custom_ ? Vector3(1.0f) : scale_; }

    void CollectDraws(DrawList& out) override;

protected:
    // The mesh is resolved once the object is first active, so that an
    // unknown name is reported even in a run that draws nothing.
    void OnCreate() override { sharedMesh(); }

private:
    const Mesh* custom_ = nullptr;
    const Mesh* resolved_ = nullptr;
    PrimitiveShape resolvedShape_;
    Vector3 scale_{1, 1, 1};
    std::string resolvedName_;
    bool reportedBadName_ = false;
    StretchDeformer::Lookup deformers_;
};

}  // namespace engine
