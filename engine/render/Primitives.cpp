/*
 * Generates the built-in shapes as triangle meshes and keeps the shared ones in a cache. The shape
 * functions fill a Builder with positions, normals and texture coordinates, and Finish then sets
 * the winding from the normals. Get builds a shape the first time it is asked for and returns the
 * stored mesh afterwards. GetScaled sits on top of Get: where it can, it reduces a shape to a unit
 * one plus a scale, so that many sizes share one cache entry.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// Collects one mesh. Finish moves it out, so a Builder serves for a single shape.
struct Builder {
    Mesh mesh;

    std::uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
        Vertex v;
        v.position = p;
        v.normal = n;
        v.uv = uv;
        mesh.vertices.push_back(v);
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // a b c d around a quad, in either direction.
    void QuadIdx(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // u and v are half edges, so the corners lie one u and one v to either side of the centre. The
    // four vertices belong to this face alone, which keeps its normals flat and its edges sharp.
    void Face(Vector3 centre, Vector3 u, Vector3 v, Vector3 normal) {
        const auto a = Add(centre - u - v, normal, {0, 0});
        const auto b = Add(centre + u - v, normal, {1, 0});
        const auto c = Add(centre + u + v, normal, {1, 1});
        const auto d = Add(centre - u + v, normal, {0, 1});
        QuadIdx(a, b, c, d);
    }

    // Turns every triangle to the front-face rule of Mesh.h, judged by its
    // vertex normals, so the shape code above need not track winding.
    Mesh Finish() {
        // A 2 by 2 plane starts with the edges (2,0,0) and (2,0,2). Their cross product (0,-4,0)
        // points against the +y normals, so the indices 0 1 2 become 0 2 1. Normals must therefore
        // point outwards before this runs.
        auto& vs = mesh.vertices;
        auto& is = mesh.indices;
        for (std::size_t i = 0; i + 2 < is.size(); i += 3) {
            const Vertex& a = vs[is[i]];
            const Vertex& b = vs[is[i + 1]];
            const Vertex& c = vs[is[i + 2]];
            const Vector3 cross = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::dot(cross, a.normal + b.normal + c.normal) < 0.0f) std::swap(is[i + 1], is[i + 2]);
        }
        mesh.Touch();
        return std::move(mesh);
    }
};

constexpr float kPi = glm::pi<float>();

Mesh BuildBox(Vector3 size) {
    Builder b;
    const Vector3 h = size * 0.5f;
    // The signs of u and v only choose which way the texture runs, as Finish settles the winding.
    b.Face({h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {1, 0, 0});
    b.Face({-h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, {-1, 0, 0});
    b.Face({0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0});
    b.Face({0, -h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z}, {0, -1, 0});
    b.Face({0, 0, h.z}, {-h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1});
    b.Face({0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});
    return b.Finish();
}

Mesh BuildPlane(Vector3 size) {
    Builder b;
    b.Face({0, 0, 0}, {size.x * 0.5f, 0, 0}, {0, 0, size.z * 0.5f}, {0, 1, 0});
    return b.Finish();
}

Mesh BuildQuad(Vector3 size) {
    Builder b;
    b.Face({0, 0, 0}, {size.x * 0.5f, 0, 0}, {0, size.y * 0.5f, 0}, {0, 0, -1});
    return b.Finish();
}

// Rings of a sphere-like surface: each ring is (y, radius, normal y, normal radius).
struct Ring {
    // v is the texture coordinate of the whole ring. ny and nr need not have unit length, since
    // BuildLathe normalizes them.
    float y, r, ny, nr, v;
};

// Sweeps the rings around the y axis and joins each to the one before it, so they must be listed
// in order along the surface.
Mesh BuildLathe(const std::vector<Ring>& rings, int segments) {
    Builder b;
    std::vector<std::uint32_t> previous, current;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        current.clear();
        // One vertex more than there are segments: the first and last share a place but need u = 0
        // and u = 1, or the texture would run backwards across the last segment.
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const float c = std::cos(phi), s = std::sin(phi);
            const Ring& ring = rings[i];
            current.push_back(b.Add({ring.r * c, ring.y, ring.r * s}, glm::normalize(Vector3(ring.nr * c, ring.ny, ring.nr * s)),
                                    {static_cast<float>(j) / static_cast<float>(segments), ring.v}));
        }
        if (i > 0)
            for (int j = 0; j < segments; ++j) {
                // If the previous ring is a pole, a and bb coincide and only a c d has an area; if
                // the current one is, c and d coincide and only a bb c has. The threshold is not
                // zero because the float sine of pi is not exactly zero.
                const auto a = previous[j], bb = previous[j + 1], c = current[j + 1], d = current[j];
                // Skip the triangles that collapse at a pole.
                if (rings[i - 1].r > 1e-6f) b.Tri(a, bb, c);
                if (rings[i].r > 1e-6f) b.Tri(a, c, d);
            }
        std::swap(previous, current);
    }
    return b.Finish();
}

Mesh BuildSphere(float radius, int segments) {
    // 24 segments give 12 bands between 13 rings. Fewer than two bands would leave just the poles
    // and no surface.
    const int rings = std::max(2, segments / 2);
    std::vector<Ring> list;
    for (int i = 0; i <= rings; ++i) {
        const float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        const float ny = std::cos(theta), nr = std::sin(theta);
        list.push_back({radius * ny, radius * nr, ny, nr, 1.0f - static_cast<float>(i) / static_cast<float>(rings)});
    }
    return BuildLathe(list, segments);
}

Mesh BuildCapsule(float radius, float height, int segments) {
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    // Dividing by 4 before doubling keeps the count even, so a ring falls on the equator: 24
    // segments give 12 bands, 10 give 4.
    const int rings = std::max(2, (segments / 4) * 2);
    std::vector<Ring> list;
    for (int i = 0; i <= rings; ++i) {
        const float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        const float ny = std::cos(theta), nr = std::sin(theta);
        // The upper half moves up and the lower half down. The equator is added at both heights
        // with the same sideways normal, and the band between the two is the straight side.
        const bool upper = i <= rings / 2;
        const float v = 1.0f - static_cast<float>(i) / static_cast<float>(rings);
        list.push_back({radius * ny + (upper ? half : -half), radius * nr, ny, nr, v});
        if (i == rings / 2) list.push_back({radius * ny - half, radius * nr, ny, nr, v});  // the straight part
    }
    return BuildLathe(list, segments);
}

// A fan around a centre vertex. The rim gets vertices of its own, because the side's normals point
// outwards and the cap's along y.
void AddCap(Builder& b, float y, float radius, int segments, float ny) {
    const auto centre = b.Add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    std::uint32_t prev = 0;
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const float c = std::cos(phi), s = std::sin(phi);
        const auto idx = b.Add({radius * c, y, radius * s}, {0, ny, 0}, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
        if (j > 0) b.Tri(centre, prev, idx);
        prev = idx;
    }
}

Mesh BuildCylinder(float radius, float height, int segments) {
    Builder b;
    const float h = height * 0.5f;
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const float c = std::cos(phi), s = std::sin(phi);
        const float u = static_cast<float>(j) / static_cast<float>(segments);
        b.Add({radius * c, -h, radius * s}, {c, 0, s}, {u, 0});
        b.Add({radius * c, h, radius * s}, {c, 0, s}, {u, 1});
    }
    for (int j = 0; j < segments; ++j) {
        // The side vertices went in first, bottom then top, so step j owns indices 2j and 2j + 1;
        // j = 1 joins 2, 4, 5, 3. Adding the caps earlier would shift these numbers.
        const auto i = static_cast<std::uint32_t>(j * 2);
        b.QuadIdx(i, i + 2, i + 3, i + 1);
    }
    AddCap(b, h, radius, segments, 1.0f);
    AddCap(b, -h, radius, segments, -1.0f);
    return b.Finish();
}

Mesh BuildCone(float radius, float height, int segments) {
    Builder b;
    const float h = height * 0.5f;
    // A normal with y = radius / height is square to the slanted side: radius 0.5 and height 1
    // give 0.5. Zero height skips the division.
    const float slope = height > 0 ? radius / height : 0.0f;
    for (int j = 0; j < segments; ++j) {
        const float phi0 = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const float phi1 = 2.0f * kPi * static_cast<float>(j + 1) / static_cast<float>(segments);
        const float mid = 0.5f * (phi0 + phi1);
        auto normal = [slope](float phi) { return glm::normalize(Vector3(std::cos(phi), slope, std::sin(phi))); };
        const float u0 = static_cast<float>(j) / static_cast<float>(segments);
        const float u1 = static_cast<float>(j + 1) / static_cast<float>(segments);
        const auto a = b.Add({radius * std::cos(phi0), -h, radius * std::sin(phi0)}, normal(phi0), {u0, 0});
        const auto c = b.Add({radius * std::cos(phi1), -h, radius * std::sin(phi1)}, normal(phi1), {u1, 0});
        // The tip has no single normal, so each segment gets its own apex, facing the middle of
        // that segment.
        const auto apex = b.Add({0, h, 0}, normal(mid), {0.5f * (u0 + u1), 1});
        b.Tri(a, c, apex);
    }
    AddCap(b, -h, radius, segments, -1.0f);
    return b.Finish();
}

// The mesh lives behind a pointer so that references handed out by Get stay valid when the vector
// grows.
struct Entry {
    PrimitiveShape shape;
    std::unique_ptr<Mesh> mesh;
};

std::vector<Entry>& Cache() {
    static std::vector<Entry> cache;
    return cache;
}

}  // namespace

Mesh Primitives::Build(const PrimitiveShape& shape) {
    const int segments = std::clamp(shape.segments, 3, 128);
    const float radius = std::max(shape.radius, 0.0f);
    const float height = std::max(shape.height, 0.0f);
    switch (shape.type) {
        case PrimitiveType::Box: return BuildBox(shape.size);
        case PrimitiveType::Plane: return BuildPlane(shape.size);
        case PrimitiveType::Quad: return BuildQuad(shape.size);
        case PrimitiveType::Sphere: return BuildSphere(radius, segments);
        case PrimitiveType::Cylinder: return BuildCylinder(radius, height, segments);
        case PrimitiveType::Cone: return BuildCone(radius, height, segments);
        case PrimitiveType::Capsule: return BuildCapsule(radius, std::max(height, 2.0f * radius), segments);
    }
    return Mesh();
}

const Mesh& Primitives::Get(const PrimitiveShape& shape) {
    auto& cache = Cache();
    // Every field counts, even one the type ignores: two boxes that differ only in radius get two
    // meshes.
    for (const Entry& e : cache)
        if (e.shape == shape) return *e.mesh;
    cache.push_back({shape, std::make_unique<Mesh>(Build(shape))});
    return *cache.back().mesh;
}

const Mesh& Primitives::GetScaled(const PrimitiveShape& shape, Vector3& scale) {
    // The defaults are one metre in size, height and diameter, so the real measures serve directly
    // as the scale: a cylinder of radius 2 and height 3 gets (4, 3, 4).
    PrimitiveShape unit;
    unit.type = shape.type;
    unit.segments = std::clamp(shape.segments, 3, 128);
    const float d = 2.0f * std::max(shape.radius, 0.0f);
    switch (shape.type) {
        case PrimitiveType::Box:
        case PrimitiveType::Plane:
        case PrimitiveType::Quad:
            unit.segments = 24;  // not used by flat shapes: keep one mesh for all
            // The flat axis keeps scale 1, as the shape has no extent there and a zero would make
            // the matrix singular.
            scale = Vector3(shape.size.x, shape.type == PrimitiveType::Plane ? 1.0f : shape.size.y,
                            shape.type == PrimitiveType::Quad ? 1.0f : shape.size.z);
            return Get(unit);
        case PrimitiveType::Sphere:
            scale = Vector3(d);
            return Get(unit);
        case PrimitiveType::Cylinder:
        case PrimitiveType::Cone:
            scale = Vector3(d, std::max(shape.height, 0.0f), d);
            return Get(unit);
        case PrimitiveType::Capsule:
            break;
    }
    scale = Vector3(1.0f);
    PrimitiveShape exact = shape;
    // A capsule's mesh does not depend on size, but Get compares it; one fixed value avoids
    // duplicates.
    exact.size = Vector3(1.0f);
    return Get(exact);
}

std::optional<PrimitiveType> Primitives::Parse(const std::string& name) {
    // Matches the exact spelling and case of Name. A new type has to be added to this list as
    // well, or its name is not found.
    for (PrimitiveType t : {PrimitiveType::Box, PrimitiveType::Cylinder, PrimitiveType::Sphere, PrimitiveType::Capsule,
                            PrimitiveType::Plane, PrimitiveType::Cone, PrimitiveType::Quad})
        if (name == Name(t)) return t;
    return std::nullopt;
}

const char* Primitives::Name(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box: return "Box";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Cone: return "Cone";
        case PrimitiveType::Quad: return "Quad";
    }
    return "?";
}

}  // namespace engine
