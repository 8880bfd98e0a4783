/*
 * Tests the geometry of built-in shapes, the sharing of their meshes and the stretch that keeps
 * volume. One table of shapes drives two parameterised suites: the first builds each mesh and
 * walks its vertices and triangles on the CPU, the second draws it through OpenGL from two sides
 * and reads the centre pixel. Plain tests cover the rest: name lookup, mesh identity compared by
 * address, and a stretched unit cube. They share no state beyond the table and the engine's own
 * mesh cache.
 */
#include <algorithm>
#include <cmath>

#include "RenderTestSupport.h"
#include "engine/render/Primitives.h"
#include "engine/render/StretchDeformer.h"

using engine::PrimitiveShape;
using engine::PrimitiveType;
using engine::Vector3;

namespace {

// One row feeds both suites. The extent is tested as +extent and -extent on every axis, so a shape
// that isn't centred on the origin fails even at the right size.
struct ShapeCase {
    const char* name;
    PrimitiveShape shape;
    Vector3 extent;  // expected half-size of the bounds
};

// The extents follow from the shape's numbers: a box of 1 x 2 x 3 reaches 0.5, 1 and 1.5, and a
// cylinder of radius 0.5 and height 3 reaches 0.5, 1.5 and 0.5. The plane is flat in y and the
// quad in z, so the size given on that axis counts for nothing. ShortCapsule asks for height 0.2,
// under its two radii of 0.5, and so still reaches 0.5 in y.
const ShapeCase kShapes[] = {
    {"Box", {PrimitiveType::Box, {1, 2, 3}}, {0.5f, 1, 1.5f}},
    {"Plane", {PrimitiveType::Plane, {4, 1, 2}}, {2, 0, 1}},
    {"Quad", {PrimitiveType::Quad, {2, 3, 1}}, {1, 1.5f, 0}},
    {"Sphere", {PrimitiveType::Sphere, {1, 1, 1}, 0.7f}, {0.7f, 0.7f, 0.7f}},
    {"Cylinder", {PrimitiveType::Cylinder, {1, 1, 1}, 0.5f, 3.0f}, {0.5f, 1.5f, 0.5f}},
    {"Cone", {PrimitiveType::Cone, {1, 1, 1}, 0.5f, 2.0f}, {0.5f, 1.0f, 0.5f}},
    {"Capsule", {PrimitiveType::Capsule, {1, 1, 1}, 0.5f, 3.0f}, {0.5f, 1.5f, 0.5f}},
    // A capsule is never shorter than its two caps.
    {"ShortCapsule", {PrimitiveType::Capsule, {1, 1, 1}, 0.5f, 0.2f}, {0.5f, 0.5f, 0.5f}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShapeCase; without it a failing case would be printed as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class PrimitiveShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveShapeTest, BoundsNormalsAndWindingFollowTheRules) {
    const engine::Mesh mesh = engine::Primitives::Build(GetParam().shape);
    // Without this, an empty index list would skip the triangle loop and pass its checks.
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // Started inside out, so the first vertex replaces both bounds.
    Vector3 lo(1e9f), hi(-1e9f);
    for (const engine::Vertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    const Vector3 e = GetParam().extent;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(hi[axis], e[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(lo[axis], -e[axis], 1e-4f) << "axis " << axis;
    }
    // Front faces: cross(b - a, c - a) along the normal; and the normal points
    // away from the centre (outward) for the closed shapes.
    int wrong = 0, inward = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        const Vector3 cross = glm::cross(b.position - a.position, c.position - a.position);
        // A collapsed triangle has no direction: its cross product is near zero, and a dot product
        // of 0 would be counted as wrong below.
        if (glm::length(cross) < 1e-7f) continue;
        // The three vertex normals are summed because on a curved surface they differ from one
        // another and from the flat face.
        if (glm::dot(cross, a.normal + b.normal + c.normal) <= 0.0f) ++wrong;
        // With the shape centred on the origin, the centroid itself points outward. On a plane or
        // quad it lies within the surface, the dot product is 0 and nothing is counted, so flat
        // shapes need no special case.
        const Vector3 centroid = (a.position + b.position + c.position) / 3.0f;
        if (glm::length(centroid) > 1e-4f && glm::dot(cross, centroid) < 0.0f) ++inward;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(inward, 0);
}

// The row's name becomes the end of the test's name, so names in the table must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveShapeTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Primitives, NamesParseAndSharedMeshesAreReused) {
    for (const char* name : {"Box", "Cylinder", "Sphere", "Capsule", "Plane", "Cone", "Quad"}) {
        const auto type = engine::Primitives::Parse(name);
        // Must stop the test on failure, since the next line dereferences the optional.
        ASSERT_TRUE(type.has_value()) << name;
        EXPECT_STREQ(engine::Primitives::Name(*type), name);
    }
    EXPECT_FALSE(engine::Primitives::Parse("box").has_value());
    const PrimitiveShape a{PrimitiveType::Sphere, {1, 1, 1}, 0.5f};
    PrimitiveShape b = a;
    // b is a separate copy, so equal addresses show that lookup goes by the shape's values; a
    // change of radius alone then has to give another mesh.
    EXPECT_EQ(&engine::Primitives::Get(a), &engine::Primitives::Get(b));
    b.radius = 0.6f;
    EXPECT_NE(&engine::Primitives::Get(a), &engine::Primitives::Get(b));
}

// Along the axis a unit edge becomes 1 + amount long, so the other two must shrink together to 1 /
// (1 + amount): at 0.3 the edge is 1.3 and the cross-section about 0.77.
TEST(StretchDeformer, KeepsTheVolumeAndThePivot) {
    engine::Deformation d;
    d.pivot = Vector3(1, 2, 3);
    d.axis = glm::normalize(Vector3(1, 1, 0));
    for (float amount : {-0.5f, 0.0f, 0.3f, 2.0f}) {
        d.amount = amount;
        EXPECT_EQ(engine::StretchDeformer::Apply(d, d.pivot), d.pivot);
        // A unit cube aligned with the axis keeps its volume.
        const Vector3 u = d.axis, v = glm::normalize(Vector3(-1, 1, 0)), w(0, 0, 1);
        const Vector3 o = engine::StretchDeformer::Apply(d, d.pivot + u);
        const Vector3 p = engine::StretchDeformer::Apply(d, d.pivot + v);
        const Vector3 q = engine::StretchDeformer::Apply(d, d.pivot + w);
        // The triple product of the three moved edges is the volume they span; its sign tells only
        // their handedness, so it is dropped.
        const float volume = glm::dot(o - d.pivot, glm::cross(p - d.pivot, q - d.pivot));
        EXPECT_NEAR(std::abs(volume), 1.0f, 1e-4f) << amount;
        EXPECT_NEAR(glm::length(o - d.pivot), 1.0f + amount, 1e-4f);
    }
    // Held short of collapse.
    d.amount = -5.0f;
    EXPECT_GT(glm::length(engine::StretchDeformer::Apply(d, d.pivot + d.axis) - d.pivot), 0.01f);
}

// GlRenderTest already brings the GoogleTest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add a second such base.
class PrimitiveDrawTest : public GlRenderTest, public ::testing::WithParamInterface<ShapeCase> {};

// Culling keeps front faces: every shape seen from the camera covers the centre.
TEST_P(PrimitiveDrawTest, EachShapeIsVisibleFromTheFrontAndFromBehind) {
    // Held here for the whole test because the mesh renderer gets only a raw pointer.
    auto red = MakeMaterial(engine::Color(1, 0, 0));
    engine::Camera* camera = AddCamera({0, 0, -6});
    auto* r = AddMesh("Box", {0, 0, 0}, red.get());
    // Takes the place of the "Box" mesh named above: were the box still drawn, the plane and quad
    // would show red from behind.
    r->set_sharedMesh(&engine::Primitives::Get(GetParam().shape));
    // A plane has no height in y, so unturned it would be edge-on to this camera.
    if (GetParam().shape.type == PrimitiveType::Plane)
        r->transform().set_eulerAngles({-90, 0, 0});  // stood up to face the camera
    Render();
    EXPECT_EQ(Centre(), engine::Color32(255, 0, 0, 255)) << GetParam().name;
    // From the other side, a closed shape still shows; a plane or quad is one-sided.
    camera->transform().set_position({0, 0, 6});
    camera->transform().set_eulerAngles({0, 180, 0});
    Render();
    const bool oneSided = GetParam().shape.type == PrimitiveType::Plane || GetParam().shape.type == PrimitiveType::Quad;
    // Black is the background AddCamera sets, left showing when the back face is culled.
    EXPECT_EQ(Centre(), oneSided ? engine::Color32(0, 0, 0, 255) : engine::Color32(255, 0, 0, 255)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveDrawTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// GetScaled returns a mesh and writes the scale that brings it to size. Cone radius 0.25 and
// height 3 give (0.5, 3, 0.5), so the unit cone has radius 0.5 and height 1. A capsule can't be
// shared this way: stretching it in y would deform its round ends, so each height has its own mesh
// and a scale of 1.
TEST(Primitives, SizedShapesShareOneUnitMeshAndCapsulesKeepTheirEnds) {
    engine::Vector3 scaleA, scaleB;
    const PrimitiveShape boxA{PrimitiveType::Box, {1, 2, 3}}, boxB{PrimitiveType::Box, {4, 0.5f, 1}};
    EXPECT_EQ(&engine::Primitives::GetScaled(boxA, scaleA), &engine::Primitives::GetScaled(boxB, scaleB));
    EXPECT_EQ(scaleA, engine::Vector3(1, 2, 3));
    const PrimitiveShape cone{PrimitiveType::Cone, {1, 1, 1}, 0.25f, 3.0f};
    engine::Primitives::GetScaled(cone, scaleA);
    EXPECT_EQ(scaleA, engine::Vector3(0.5f, 3.0f, 0.5f));
    // The unit mesh scaled is the shape built at its size.
    const PrimitiveShape cylinder{PrimitiveType::Cylinder, {1, 1, 1}, 0.7f, 2.0f, 12};
    const engine::Mesh& unit = engine::Primitives::GetScaled(cylinder, scaleA);
    const engine::Mesh exact = engine::Primitives::Build(cylinder);
    // The loop indexes both meshes with the same i, so the counts must match first.
    ASSERT_EQ(unit.vertices.size(), exact.vertices.size());
    for (std::size_t i = 0; i < unit.vertices.size(); ++i) {
        const engine::Vector3 d = unit.vertices[i].position * scaleA - exact.vertices[i].position;
        ASSERT_LT(glm::length(d), 1e-5f) << i;
    }
    const PrimitiveShape capsuleA{PrimitiveType::Capsule, {1, 1, 1}, 0.5f, 2.0f};
    const PrimitiveShape capsuleB{PrimitiveType::Capsule, {1, 1, 1}, 0.5f, 3.0f};
    EXPECT_NE(&engine::Primitives::GetScaled(capsuleA, scaleA), &engine::Primitives::GetScaled(capsuleB, scaleB));
    // scaleA still held the cylinder's scale before this call, so the ones must have been written
    // by GetScaled.
    EXPECT_EQ(scaleA, engine::Vector3(1.0f));
}

}  // namespace
