#pragma once
// The built-in meshes, made once per set of parameters and shared for the
// whole run. Sizes are in metres, centred on the origin:
//   Box       size.x by size.y by size.z
//   Plane     size.x by size.z, in the xz plane, facing up (+y)
//   Quad      size.x by size.y, in the xy plane, facing the viewer of a
//             camera that looks along +z (its normal is -z)
//   Sphere    radius
//   Cylinder  radius, height along y, with caps
//   Cone      radius of the base at y = -height/2, apex at +height/2
//   Capsule   radius, overall height along y (at least 2 radius)
// segments sets the roundness of curved ones (clamped to 3..128).

#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class PrimitiveType { Box, Cylinder, Sphere, Capsule, Plane, Cone, Quad };

struct PrimitiveShape {
    PrimitiveType type = PrimitiveType::Box;
    Vector3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 1.0f;
    int segments = 24;
    bool operator==(const PrimitiveShape&) const = default;
};

class Primitives {
public:
    // The shared mesh for the shape (built on first use).
    static const Mesh& Get(const PrimitiveShape& shape);
    // Builds a new mesh (not shared).
    static Mesh Build(const PrimitiveShape& shape);
    // The shared mesh of the shape at unit size, and the scale that sizes it:
    // boxes, planes, quads, spheres, cylinders and cones of every size share
    // one mesh (and so one batch); a capsule's ends must stay round, so each
    // of its proportions is a mesh of its own (scale 1).
    static const Mesh& GetScaled(const PrimitiveShape& shape, Vector3& scale);

    static std::optional<PrimitiveType> Parse(const std::string& name);
    static const char* Name(PrimitiveType type);
};

}  // namespace engine
