#pragma once
// Screen-space drawing over the 3D view: textured, tinted quads in pixels
// (origin at the bottom-left), drawn in the order they were queued, after
// every camera has rendered. The UI toolkit queues its canvases here during
// the render phase; the renderer drains the queue (a headless one discards it).

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"

namespace engine {

class Texture2D;
class Material;

// A corner of overlay geometry.
struct OverlayVertex {
    Vector2 position;  // pixels, origin bottom-left
    Vector2 uv;
    Vector4 color;     // may exceed 1 (brightness)
};

struct OverlayQuad {
    Rect rect;                            // pixels, origin bottom-left
    const Texture2D* texture = nullptr;   // null: plain white
    Rect uv{0, 0, 1, 1};
    Color color = Color::white();
    const Material* material = nullptr;   // optional: "brightness" etc. of the UI shader
    Vector2 pivot{0.5f, 0.5f};            // rotation centre, relative to rect
    float rotationDegrees = 0.0f;         // about the pivot, anticlockwise
    // Optional: triangles (three vertices each, in pixels) drawn instead of
    // the rectangle, their colours times `color` (a trail on a canvas). They
    // must stay unchanged until the frame is drawn. The material's blend
    // applies to both forms (additive particles on a canvas).
    const std::vector<OverlayVertex>* triangles = nullptr;
};

// The queue is the world's (a new world starts with nothing queued); the
// producers are the modules' code, installed once for the process.
class Overlay {
public:
    static void Draw(const OverlayQuad& quad) { queue().push_back(quad); }
    static const std::vector<OverlayQuad>& queued() { return queue(); }
    // The renderer empties the queue once it has drawn (or discarded) it.
    static void Clear() { queue().clear(); }

    // Producers queue their quads when the renderer asks (UI canvases).
    static void AddProducer(std::function<void()> producer) { producers_.push_back(std::move(producer)); }
    // Runs every producer; the renderer calls this once per frame, then draws queued().
    static void Produce() {
        for (auto& p : producers_) p();
    }

private:
    static std::vector<OverlayQuad>& queue();
    static inline std::vector<std::function<void()>> producers_;
};

}  // namespace engine
