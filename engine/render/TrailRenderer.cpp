/*
 * Records where an object has been and builds a ribbon through those points. CollectDraws() runs
 * the point update first, then either builds a camera-facing mesh or, on a canvas, leaves the
 * drawing to DrawOnCanvas(), which reads the same points and does not update them. Both paths
 * treat the object's current position as an extra last point and take width and colour from
 * StyleAt(). The points stay in order of age, oldest first, which expiry and the strip both rely
 * on.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasPass.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureLibrary.h"

namespace engine {

void TrailRenderer::Describe(reflect::Fields<TrailRenderer>& f) {
    f("time", &TrailRenderer::time)("minVertexDistance", &TrailRenderer::minVertexDistance)(
        "startWidth", &TrailRenderer::startWidth)("endWidth", &TrailRenderer::endWidth)(
        "startColor", &TrailRenderer::startColor)("endColor", &TrailRenderer::endColor)(
        "emitting", &TrailRenderer::emitting)("material", &TrailRenderer::material);
}

void TrailRenderer::Clear() { points_.clear(); }

// An index out of range, a negative one included, throws std::out_of_range, since at() checks it
// after the cast to unsigned.
Vector3 TrailRenderer::GetPosition(int index) const { return points_.at(static_cast<std::size_t>(index)).position; }

float TrailRenderer::GetAge(int index) const { return Time::time() - points_.at(static_cast<std::size_t>(index)).born; }

Vector3 TrailRenderer::HeadPosition() const {
    CanvasPlacement placement;
    // The placement's origin is in pixels; dividing by the scale gives canvas units, so 300 pixels
    // at scale 2 are stored as 150.
    if (CanvasPass::PlacementOf(gameObject(), placement)) return Vector3(placement.origin / placement.canvasScale, 0.0f);
    return transform().position();
}

void TrailRenderer::StyleAt(float age, float& u, float& halfWidth, Color& color) const {
    // A `time` of zero or less would divide badly, so everything then takes the end style. With
    // time 2, a point aged 0.5 has u = 0.25; widths 0.5 to 0 then give a half width of 0.1875.
    u = time > 0.0f ? std::clamp(age / time, 0.0f, 1.0f) : 1.0f;
    halfWidth = 0.5f * (startWidth + (endWidth - startWidth) * u);
    color = Color{startColor.r + (endColor.r - startColor.r) * u, startColor.g + (endColor.g - startColor.g) * u,
                  startColor.b + (endColor.b - startColor.b) * u, startColor.a + (endColor.a - startColor.a) * u};
}

void TrailRenderer::UpdatePoints() {
    const float now = Time::time();
    // Points are appended in time order, so the expired ones are all at the front and one erase
    // removes them. An age equal to `time` already counts as expired.
    std::size_t expired = 0;
    while (expired < points_.size() && now - points_[expired].born >= time) ++expired;
    if (expired > 0) points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));
    // Expiry comes before this test, so a trail that stopped emitting still shortens and vanishes.
    if (!emitting) return;
    const Vector3 head = HeadPosition();
    // The distance may equal the minimum, so with minVertexDistance 0 a resting object adds a
    // point on every update.
    if (points_.empty() || glm::distance(head, points_.back().position) >= minVertexDistance) {
        // A trail made in play (on a thrown object) takes all its room at its
        // first point, so that its flight does not allocate frame after frame.
        if (points_.capacity() == 0) {
            points_.reserve(kFirstReserve);
            // 24 points plus the head make 25 pairs of vertices, joined by 24 segments of 6
            // indices.
            mesh_.vertices.reserve((kFirstReserve + 1) * 2);
            mesh_.indices.reserve(kFirstReserve * 6);
        }
        points_.push_back({head, now});
    }
}

std::size_t TrailRenderer::StripPoints(Vector3& head) const {
    head = HeadPosition();
    // The newest point is usually a little behind the object: the strip ends at the object itself.
    const bool withHead = emitting && !points_.empty() && points_.back().position != head;
    // The head is left out when it coincides with the newest point, which would make a segment of
    // no length. It is also left out when not emitting, so the strip then ends at the last
    // recorded point.
    return points_.size() + (withHead ? 1 : 0);
}

void TrailRenderer::CollectDraws(DrawList& out) {
    // Runs before the canvas test because DrawOnCanvas() depends on these points being up to date.
    UpdatePoints();
    if (livesOnCanvas()) return;  // drawn by its canvas (DrawOnCanvas)
    const float now = Time::time();
    Vector3 head;
    const std::size_t count = StripPoints(head);
    if (count < 2) return;
    // Index points_.size() stands for the head, whose age is 0.
    auto positionAt = [&](std::size_t i) { return i < points_.size() ? points_[i].position : head; };
    auto ageAt = [&](std::size_t i) { return i < points_.size() ? now - points_[i].born : 0.0f; };

    Vector3 forward(0, 0, 1), eye(0, 0, 0);
    bool orthographic = true;
    // Without a main camera the strip is laid out as if seen orthographically along +z.
    if (const Camera* camera = Camera::main()) {
        forward = camera->transform().forward();
        eye = camera->transform().position();
        orthographic = camera->orthographic;
    }
    // Vertices are stored relative to the strip's last point, and the model matrix below moves
    // them back by the same origin; change both together.
    const Vector3 origin = positionAt(count - 1);

    mesh_.vertices.resize(count * 2);
    mesh_.indices.resize((count - 1) * 6);
    Vector3 side(0, 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3 p = positionAt(i);
        // The direction runs from the previous point to the next, which gives joined segments a
        // shared edge. At either end the missing neighbour is replaced by the point itself.
        const Vector3 along = positionAt(std::min(i + 1, count - 1)) - positionAt(i > 0 ? i - 1 : 0);
        // An orthographic view has one direction for all points; in perspective it differs from
        // point to point.
        const Vector3 view = orthographic ? forward : p - eye;
        const Vector3 across = glm::cross(along, view);
        const float length = glm::length(across);
        if (length > 1e-6f) side = across / length;  // else keep the previous side (a kink seen end-on)
        float u = 0.0f, halfWidth = 0.0f;
        Color color;
        StyleAt(ageAt(i), u, halfWidth, color);
        const Vector3 normal = -forward;
        mesh_.vertices[i * 2] = {p - side * halfWidth - origin, normal, {u, 0}, color};
        mesh_.vertices[i * 2 + 1] = {p + side * halfWidth - origin, normal, {u, 1}, color};
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        // Point i owns vertices 2i and 2i + 1. Segment 0 becomes triangles 0, 1, 3 and 0, 3, 2.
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
    // The item points at this component's own mesh, which the next collection overwrites.
    item.mesh = &mesh_;
    item.material = &DrawnMaterial();
    item.model = glm::translate(Matrix4(1.0f), origin);
    item.castShadows = false;
    item.receiveShadows = false;
    out.Add(item);
}

void TrailRenderer::DrawOnCanvas(float alpha) {
    CanvasPlacement placement;
    if (!CanvasPass::PlacementOf(gameObject(), placement)) return;
    const float now = Time::time();
    Vector3 head;
    const std::size_t count = StripPoints(head);
    if (count < 2) return;
    const float pixels = placement.canvasScale;
    // Points and widths are kept in canvas units and scaled to pixels only here: a half width of 5
    // at scale 2 becomes 10 pixels.
    auto pixelAt = [&](std::size_t i) { return Vector2(i < points_.size() ? points_[i].position : head) * pixels; };
    auto ageAt = [&](std::size_t i) { return i < points_.size() ? now - points_[i].born : 0.0f; };

    // The two corners of point i, across the strip's direction there (in pixels).
    Vector2 side(0, 1);
    // It carries `side` over from one call to the next, so points must be visited in order from 0.
    auto cornersAt = [&](std::size_t i, OverlayVertex& low, OverlayVertex& high) {
        const Vector2 p = pixelAt(i);
        const Vector2 along = pixelAt(std::min(i + 1, count - 1)) - pixelAt(i > 0 ? i - 1 : 0);
        const float length = glm::length(along);
        if (length > 1e-6f) side = Vector2(-along.y, along.x) / length;  // else keep the previous side
        float u = 0.0f, halfWidth = 0.0f;
        Color color;
        StyleAt(ageAt(i), u, halfWidth, color);
        const Vector4 rgba(color.r, color.g, color.b, color.a);
        low = {p - side * (halfWidth * pixels), {u, 0}, rgba};
        high = {p + side * (halfWidth * pixels), {u, 1}, rgba};
    };
    canvasVertices_.clear();
    OverlayVertex lowA, highA, lowB, highB;
    cornersAt(0, lowA, highA);
    for (std::size_t i = 1; i < count; ++i) {
        cornersAt(i, lowB, highB);
        // The overlay triangles have no indices, so a segment repeats its shared corners: 3 strip
        // points give 2 segments and 12 vertices.
        canvasVertices_.insert(canvasVertices_.end(), {lowA, highA, highB, lowA, highB, lowB});
        lowA = lowB;
        highA = highB;
    }

    const Material& look = DrawnMaterial();
    OverlayQuad quad;
    // Points at a member, not a local, so the vertices outlive this call.
    quad.triangles = &canvasVertices_;
    quad.texture = look.texture.empty() ? nullptr : TextureLibrary::Get(look.texture);
    quad.color = look.color;
    // Fades the quad's copy of the colour; the material itself is untouched.
    quad.color.a *= alpha;
    quad.material = &look;
    Overlay::Draw(quad);
}

const Material& TrailRenderer::DrawnMaterial() const {
    return material ? *material.get() : ParticleSystem::DefaultMaterial();
}

PARCEL_REGISTER_TYPE(TrailRenderer)

}  // namespace engine
