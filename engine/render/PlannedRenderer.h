#pragma once
// The part of a renderer that does not need a graphics device: the frame's
// order, its plans and statistics. A backend implements the Draw steps.

#include "engine/render/FramePlan.h"
#include "engine/render/Renderer.h"

namespace engine {

class Light;
class RenderSettings;

// What the lit shaders need to know about the frame.
struct FrameLighting {
    const Light* light = nullptr;               // null: no direct light
    const RenderSettings* settings = nullptr;   // null: default sky and ambient, no fog
    bool shadows = false;                       // the shadow map is drawn and read
    bool softShadows = false;                   // read with the four-tap filter
    Matrix4 lightViewProjection{1.0f};          // world to the shadow map's clip space
    float shadowTexelWorld = 0.0f;              // one shadow-map texel in metres
    int shadowMapSize = 0;                      // texels along each side of the map this frame
};

// Sees each pass of a frame as it goes to the backend, after its plan is
// made and before it is drawn. A benchmark records a frame with it to replay
// the same work without the engine; tests read what a frame planned.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void OnShadows(const PassPlan& pass, const FrameLighting& lighting) { (void)pass, (void)lighting; }
    virtual void OnCamera(const Camera& camera, const PassPlan& pass, const FrameLighting& lighting) {
        (void)camera, (void)pass, (void)lighting;
    }
    virtual void OnOverlay(const OverlayPlan& overlay) { (void)overlay; }
};

class PlannedRenderer : public Renderer {
public:
    // Null: nobody watches (the default). The observer must outlive its frames.
    void set_observer(FrameObserver* observer) { observer_ = observer; }

    void RenderFrame() override;
    void RenderGui() override;
    const RenderStats& stats() const override { return stats_; }

    // The light's view and projection that cover `radius` metres around
    // `centre`, snapped to whole shadow-map texels so that shadows do not
    // shimmer as the camera moves.
    static Matrix4 FitShadow(Vector3 lightDirection, Vector3 centre, float radius, int mapSize);
    // The shadow map's size for this frame: the quality setting's, within what the device allows.
    int shadowMapSize() const;

protected:
    explicit PlannedRenderer(int maxShadowMapSize) : maxShadowMapSize_(maxShadowMapSize) {}

    virtual void BeginFrameDraw() {}
    virtual void DrawShadows(const PassPlan& pass, const FrameLighting& lighting) = 0;
    virtual void DrawCamera(const Camera& camera, const PassPlan& pass, const FrameLighting& lighting) = 0;
    virtual void DrawOverlay(const OverlayPlan& overlay) = 0;
    virtual void DrawGui() = 0;

    const FramePlan& plan() const { return plan_; }

private:
    FramePlan plan_;
    PassPlan shadowPass_;
    PassPlan cameraPass_;
    OverlayPlan overlay_;
    RenderStats stats_;
    int maxShadowMapSize_;
    FrameObserver* observer_ = nullptr;
};

}  // namespace engine
