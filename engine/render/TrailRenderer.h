#pragma once
// A ribbon that follows its object: the positions the object has passed
// through in the last `time` seconds, drawn as a strip that faces the main
// camera, `startWidth` wide and in `startColor` at the object, narrowing to
// `endWidth` and fading to `endColor` as the points age.
//
// Each frame, in the render phase (after everything has moved), the trail
// drops the points older than `time`, and, while `emitting`, takes the
// object's world position as a new point when it lies at least
// `minVertexDistance` from the newest one (the first point is taken at
// once). The strip runs from the oldest point through the newest one to
// the object's current position. Ages use scaled game time.
//
// On a canvas (the object or an ancestor carries a Canvas) the trail follows
// the object's place there, its RectTransform's anchored position (or its x,
// y inside the element above): points, widths and minVertexDistance are
// canvas units, and the strip is drawn flat in the canvas's overlay, in
// hierarchy order among its graphics and faded by its canvas groups
// (Renderable.h). The material's colour and `blend` apply in both places.
//
// Authored fields: time (1), minVertexDistance (0.1), startWidth (0.5),
// endWidth (0), startColor ([1,1,1,1]), endColor ([1,1,1,0]), emitting
// (true), material (none: the built-in "Particle" material, plain white).

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Overlay.h"
#include "engine/render/Renderable.h"

namespace engine {

class TrailRenderer : public Renderable {
    PARCEL_TYPE(TrailRenderer, ::engine::Renderable)
public:
    float time = 1.0f;               // seconds a point lives
    float minVertexDistance = 0.1f;  // metres between points
    float startWidth = 0.5f;
    float endWidth = 0.0f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    bool emitting = true;
    Ref<Material> material;

    static void Describe(reflect::Fields<TrailRenderer>& f);

    // Forgets every point.
    void Clear();
    // The recorded points, oldest first (world space; canvas units on a canvas).
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;
    // Seconds since the point was taken.
    float GetAge(int index) const;

    // Ages the points and takes the object's position (done each render phase).
    void UpdatePoints();
    void CollectDraws(DrawList& out) override;
    void DrawOnCanvas(float alpha) override;

private:
    struct Point {
        Vector3 position;
        float born = 0.0f;  // game time when taken
    };

    // The object's position: world space, or canvas units on a canvas.
    Vector3 HeadPosition() const;
    // The strip's point count: the recorded points, and the head when it lies beyond the newest.
    std::size_t StripPoints(Vector3& head) const;
    // Where along the trail a point of that age is (u, 0 to 1), its half width and colour.
    void StyleAt(float age, float& u, float& halfWidth, Color& color) const;
    const Material& DrawnMaterial() const;

    static constexpr std::size_t kFirstReserve = 24;  // points; more grow the buffers as usual

    std::vector<Point> points_;
    Mesh mesh_;
    std::vector<OverlayVertex> canvasVertices_;  // on a canvas: this frame's triangles, in pixels
};

}  // namespace engine
