/*
 * Keeps a list of all existing cameras and converts points between world, viewport and screen. The
 * constructor and destructor maintain the list, while main and allCameras filter it down to those
 * that may render. Conversions pass through viewport coordinates: the screen variants only add or
 * remove the pixelRect mapping around the viewport ones. The camera's position and rotation, the
 * projection fields and the screen size are read anew on each call, so results follow any change
 * at once.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Screen.h"
#include "engine/core/World.h"

namespace engine {

void Camera::Describe(reflect::Fields<Camera>& f) {
    f("orthographic", &Camera::orthographic)("fieldOfView", &Camera::fieldOfView)(
        "orthographicSize", &Camera::orthographicSize)("nearClipPlane", &Camera::nearClipPlane)(
        "farClipPlane", &Camera::farClipPlane)("backgroundColor", &Camera::backgroundColor)(
        "clearWithSky", &Camera::clearWithSky)("depth", &Camera::depth)("viewportRect", &Camera::viewportRect);
}

namespace {
// Every camera that exists, in creation order; cameras of templates included.
// Never destroyed: template cameras held by the asset store's statics leave
// the list during exit, after a list with static storage would be gone.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*>& cameras = *new std::vector<Camera*>();
    return cameras;
}
// Templates also sit in the registry, so they have to be filtered out here along with disabled,
// inactive and dying cameras.
bool Renders(const Camera& camera) {
    return camera.enabled() && !camera.gameObject().isTemplate() && camera.gameObject().activeInHierarchy() &&
           !camera.destroyRequested();
}
}  // namespace

Camera::Camera() { Registry().push_back(this); }

Camera::~Camera() {
    auto& cameras = Registry();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

// With several matches the earliest created wins; `depth` plays no part.
Camera* Camera::main() {
    for (Camera* camera : Registry())
        if (Renders(*camera) && camera->CompareTag("MainCamera")) return camera;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    // One list shared by all callers: the next call overwrites it, so don't call this again while
    // iterating over an earlier result.
    static std::vector<Camera*> cameras;
    cameras.clear();
    for (Camera* camera : Registry())
        if (Renders(*camera)) cameras.push_back(camera);
    // Insertion sort: stable, in place, and the list is a handful of cameras.
    for (std::size_t i = 1; i < cameras.size(); ++i)
        for (std::size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j) std::swap(cameras[j], cameras[j - 1]);
    return cameras;
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // On an 800 x 600 screen, a viewportRect of (0.5, 0, 0.5, 1) gives x 400, y 0, width 400,
    // height 600.
    return {viewportRect.x * w, viewportRect.y * h, viewportRect.z * w, viewportRect.w * h};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4 Camera::worldToCameraMatrix() const {
    // Built from position and rotation only, so scaling the camera's object doesn't distort the
    // view. ViewportToWorldPoint relies on the same two.
    const Matrix4 cameraToWorld = glm::translate(Matrix4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(cameraToWorld);
}

Matrix4 Camera::projectionMatrix() const {
    // GL looks down -z; our view space looks down +z.
    const Matrix4 flip = glm::scale(Matrix4(1.0f), Vector3(1, 1, -1));
    if (orthographic) {
        // The size fixes the height and the aspect widens it: size 5 at aspect 1.6 shows 16 x 10
        // units.
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane) * flip;
    }
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane) * flip;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 view = Vector3(worldToCameraMatrix() * Vector4(world, 1.0f));
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    Vector2 ndc;
    if (orthographic) {
        ndc = Vector2(view.x / (orthographicSize * aspect()), view.y / orthographicSize);
    } else {
        // Keeps a point in the camera's own plane from dividing by zero. Points behind the camera
        // have a negative z and come out mirrored, so callers should check the returned z, which
        // is the unmodified depth.
        const float z = std::abs(view.z) < 1e-6f ? 1e-6f : view.z;
        // With a 90 degree field of view tanHalf is 1; a point at y 5 and depth 10 gets ndc 0.5,
        // which is viewport 0.75.
        ndc = Vector2(view.x / (z * tanHalf * aspect()), view.y / (z * tanHalf));
    }
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

// Undoes WorldToViewportPoint. The z is depth along the camera's forward axis, not length along
// the ray, so in perspective a z of 0 collapses every point onto the camera position.
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Vector2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    Vector3 view;
    if (orthographic) {
        view = Vector3(ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, viewport.z);
    } else {
        const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        view = Vector3(ndc.x * viewport.z * tanHalf * aspect(), ndc.y * viewport.z * tanHalf, viewport.z);
    }
    return transform().position() + transform().rotation() * view;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Rect r = pixelRect();
    // An empty pixel rect maps to 0 instead of dividing by zero.
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

// The ray starts on the near plane, and its perspective direction comes from two points one unit
// of depth apart.
Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    const Vector3 nearPoint = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, nearClipPlane));
    const Vector3 farPoint = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, nearClipPlane + 1.0f));
    if (orthographic) return {nearPoint, transform().forward()};
    // Off-centre the two points lie more than one unit apart, so normalising is needed for
    // GetPoint to measure true distance.
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

PARCEL_REGISTER_TYPE(Camera)

}  // namespace engine
