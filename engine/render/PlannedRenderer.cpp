/*
 * Runs a frame in a fixed order on behalf of a backend that supplies the Draw steps. RenderFrame
 * gathers the draws once, fits a shadow map around one chosen camera's view, then plans and draws
 * the shadow, camera and overlay passes, showing each plan to the observer just before it is
 * drawn. One FrameLighting, filled in before the camera loop, serves the shadow pass and every
 * camera. RenderGui adds its counts to the statistics that RenderFrame resets, so it belongs after
 * it.
 */
#include "engine/render/PlannedRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <imgui.h>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/CanvasPass.h"

namespace engine {
namespace {

// The smallest sphere around the part of the camera's view that shadows cover.
void ShadowBounds(const Camera& camera, float distance, Vector3& centre, float& radius) {
    const float nearD = camera.nearClipPlane;
    // At least a centimetre past the near plane, so a shadow distance shorter than the near clip
    // still gives a volume with depth.
    const float farD = std::max(nearD + 0.01f, std::min(camera.farClipPlane, distance));
    Vector3 corners[8];
    int n = 0;
    for (float d : {nearD, farD})
        for (float vy : {0.0f, 1.0f})
            for (float vx : {0.0f, 1.0f}) corners[n++] = camera.ViewportToWorldPoint(Vector3(vx, vy, d));
    // The centre is the average of the corners and the radius reaches the farthest one, so the
    // sphere holds the whole view volume. A radius of 10.03 becomes 161/16 = 10.0625.
    centre = Vector3(0.0f);
    for (const Vector3& c : corners) centre += c;
    centre /= 8.0f;
    radius = 0.0f;
    for (const Vector3& c : corners) radius = std::max(radius, glm::length(c - centre));
    // Whole sixteenths of a metre: a turning camera does not resize the map every frame.
    radius = std::ceil(radius * 16.0f) / 16.0f;
}

}  // namespace

Matrix4 PlannedRenderer::FitShadow(Vector3 direction, Vector3 centre, float radius, int mapSize) {
    direction = glm::normalize(direction);
    // lookAt needs an up vector that is not parallel to the view: a light shining straight down (y
    // = -1) takes z instead.
    const Vector3 up = std::abs(direction.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // Casters up to 50 m beyond the sphere, towards the light, still cast.
    const float back = radius + 50.0f;
    // With radius 20 the eye stands 70 m back, so the sphere spans depths 50 to 90 and the far
    // plane lies at 90.
    const Matrix4 view = glm::lookAtRH(centre - direction * back, centre, up);
    Matrix4 projection = glm::orthoRH_NO(-radius, radius, -radius, radius, 0.05f, back + radius);
    // Snap the world origin to a texel so the grid stays put under a moving camera.
    const Matrix4 combined = projection * view;
    // Clip space runs from -1 to 1, so one clip unit is half the map: at 2048 texels, an origin at
    // x = 0.3 lands on texel 307.2 and shifts by -0.2/1024.
    const float half = static_cast<float>(mapSize) * 0.5f;
    const Vector4 origin = combined * Vector4(0, 0, 0, 1);
    const Vector2 texel(origin.x * half, origin.y * half);
    const Vector2 offset = (glm::round(texel) - texel) / half;
    // Column 3 holds the translation. An orthographic w stays 1, so this moves everything by the
    // same amount, at most half a texel.
    projection[3][0] += offset.x;
    projection[3][1] += offset.y;
    return projection * view;
}

int PlannedRenderer::shadowMapSize() const {
    // The upper bound is raised to the minimum too, because std::clamp is undefined when its
    // bounds cross.
    return std::clamp(QualitySettings::shadowMapSize(), QualitySettings::kMinShadowMapSize,
                      std::max(maxShadowMapSize_, QualitySettings::kMinShadowMapSize));
}

void PlannedRenderer::RenderFrame() {
    stats_ = RenderStats{};
    plan_.Collect();
    stats_.drawItems = static_cast<int>(plan_.draws().size());
    BeginFrameDraw();

    const std::vector<Camera*>& cameras = Camera::allCameras();
    FrameLighting lighting;
    lighting.light = Light::main();
    lighting.settings = RenderSettings::current();
    // Shadows follow the main camera (the first tagged "MainCamera"), else the first to render.
    const Camera* shadowCamera = nullptr;
    // Among several tagged cameras the lowest instance id wins, whatever their order in the list.
    for (const Camera* camera : cameras)
        if (camera->CompareTag("MainCamera") && (!shadowCamera || camera->instanceId() < shadowCamera->instanceId()))
            shadowCamera = camera;
    if (!shadowCamera && !cameras.empty()) shadowCamera = cameras.front();
    // If any condition fails, lighting.shadows stays false and no shadow pass is planned or drawn.
    if (lighting.light && lighting.light->shadows && lighting.light->intensity > 0.0f && shadowCamera &&
        lighting.light->shadowDistance > 0.0f && QualitySettings::shadows() != ShadowQuality::Disable) {
        Vector3 centre;
        float radius = 1.0f;
        ShadowBounds(*shadowCamera, lighting.light->shadowDistance, centre, radius);
        lighting.shadows = true;
        lighting.softShadows = QualitySettings::shadows() == ShadowQuality::All;
        lighting.shadowMapSize = shadowMapSize();
        lighting.lightViewProjection = FitShadow(lighting.light->direction(), centre, radius, lighting.shadowMapSize);
        // The map spans the sphere's diameter: radius 32 over 2048 texels gives 0.03125 m.
        lighting.shadowTexelWorld = 2.0f * radius / static_cast<float>(lighting.shadowMapSize);
        plan_.PlanShadows(shadowPass_);
        if (observer_) observer_->OnShadows(shadowPass_, lighting);
        DrawShadows(shadowPass_, lighting);
        stats_.shadowDrawCalls = static_cast<int>(shadowPass_.batches.size());
        stats_.triangles += shadowPass_.triangles;
    }

    for (const Camera* camera : cameras) {
        const Rect r = camera->pixelRect();
        // A view under one pixel is neither drawn nor counted, though its camera may still have
        // placed the shadows.
        if (r.width < 1.0f || r.height < 1.0f) continue;
        // cameraPass_ is reused for each camera, so neither observer nor backend may rely on a
        // reference to it after its call.
        plan_.PlanCamera(*camera, cameraPass_);
        if (observer_) observer_->OnCamera(*camera, cameraPass_, lighting);
        DrawCamera(*camera, cameraPass_, lighting);
        ++stats_.cameras;
        stats_.sceneDrawCalls += static_cast<int>(cameraPass_.batches.size());
        stats_.triangles += cameraPass_.triangles;
        if (camera->clearWithSky) {
            ++stats_.drawCalls;  // the sky
            stats_.triangles += 1;
        }
    }

    // The queue is filled, planned and drawn before it is cleared.
    Overlay::Produce();
    FramePlan::PlanOverlay(Overlay::queued(), overlay_);
    if (observer_) observer_->OnOverlay(overlay_);
    DrawOverlay(overlay_);
    Overlay::Clear();
    stats_.overlayDrawCalls = static_cast<int>(overlay_.batches.size());
    stats_.triangles += static_cast<long>(overlay_.vertices.size() / 3);

    // Added rather than assigned, since the sky draws are already in drawCalls: 1 sky, 10 scene, 4
    // shadow and 2 overlay calls make 17.
    stats_.drawCalls += stats_.sceneDrawCalls + stats_.shadowDrawCalls + stats_.overlayDrawCalls;
}

void PlannedRenderer::RenderGui() {
    // Takes back the count of an earlier call, so running this twice in a frame does not count the
    // GUI's draw calls double.
    stats_.drawCalls -= stats_.guiDrawCalls;
    stats_.guiDrawCalls = 0;
    if (!CanvasPass::hasGuiDrawData || !CanvasPass::hasGuiDrawData()) return;
    const ImDrawData* data = ImGui::GetDrawData();
    // ImGui's data is valid only from its Render call until the next NewFrame.
    if (!data || !data->Valid) return;
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer)
            if (!cmd.UserCallback && cmd.ElemCount > 0) {
                ++stats_.guiDrawCalls;
                // ElemCount counts indices, three to a triangle: a rectangle's 6 make 2.
                stats_.triangles += static_cast<long>(cmd.ElemCount / 3);
            }
    stats_.drawCalls += stats_.guiDrawCalls;
    DrawGui();
}

}  // namespace engine
