#pragma once
// A camera: perspective (vertical field of view) or orthographic (half the
// view height), and the conversions between screen pixels (origin at the
// bottom-left), viewport coordinates (0..1) and the world. A disabled camera
// never renders but still converts.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

struct Ray {
    Vector3 origin;
    Vector3 direction;
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
    PARCEL_TYPE(Camera, ::engine::Component)
public:
    bool orthographic = false;
    float fieldOfView = 60.0f;       // vertical, degrees
    float orthographicSize = 5.0f;   // half the view height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    bool clearWithSky = true;        // draw the sky gradient instead of the plain colour
    int depth = 0;                   // cameras render in increasing depth
    Vector4 viewportRect{0, 0, 1, 1};  // x, y, width, height in viewport units

    static void Describe(reflect::Fields<Camera>& f);

    Camera();
    ~Camera() override;

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras on active objects of the world, in render order. The
    // list is rebuilt in place on each call (no allocation in steady play).
    static const std::vector<Camera*>& allCameras();

    Rect pixelRect() const;
    float aspect() const;

    Matrix4 worldToCameraMatrix() const;  // view; left-handed, looking down +z
    Matrix4 projectionMatrix() const;     // to GL clip space

    Vector3 WorldToViewportPoint(Vector3 world) const;  // z: distance in front of the camera
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;  // z: distance in front of the camera
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;
};

}  // namespace engine
