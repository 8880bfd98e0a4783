#pragma once
// The renderer: draws what the world holds, once per frame, in the render
// phase, then the immediate-mode GUI after the GUI pass. Two backends share
// this interface and the same frame plan (FramePlan.h), so their statistics
// agree: the OpenGL one (a window or offscreen GL context) and a null one
// for headless runs, which draws nothing and, unless asked to plan the
// passes anyway (for their statistics), does no work for drawing at all.
//
// Order of a frame:
//   1. every active, enabled Renderable adds its draws (Renderable.h)
//   2. the shadow map of the main light, fitted to the main camera
//   3. each enabled camera, by increasing depth, in its viewport: cleared
//      with the sky gradient (RenderSettings) or its background colour, then
//      opaque batches, then transparent ones back to front
//   4. Overlay::Produce(), the queued overlay quads in order, Overlay::Clear()
//   5. (after the GUI pass) the GUI's draw lists

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Math.h"

namespace engine {

class World;

struct RenderStats {
    int drawCalls = 0;         // every draw call of the frame (sum of the four below plus sky clears)
    int sceneDrawCalls = 0;    // mesh batches of the cameras
    int shadowDrawCalls = 0;   // mesh batches of the shadow map
    int overlayDrawCalls = 0;  // overlay quads, merged while the texture stays the same
    int guiDrawCalls = 0;      // GUI draw commands
    long triangles = 0;        // every triangle of every pass
    int drawItems = 0;         // draws the renderables asked for
    int cameras = 0;           // cameras that rendered
};

class Renderer {
public:
    virtual ~Renderer();

    virtual const char* name() const = 0;
    // The render phase: renderables, shadows, cameras, overlay.
    virtual void RenderFrame() = 0;
    // After the GUI pass: draws the GUI's frame.
    virtual void RenderGui() = 0;
    // Statistics of the last frame (RenderFrame and RenderGui).
    virtual const RenderStats& stats() const = 0;
    // Reads the picture drawn so far this frame, bottom row first; false when
    // there is no picture (the null renderer).
    virtual bool ReadPixels(int& width, int& height, std::vector<Color32>& pixels) = 0;
    // Waits until the device has drawn everything asked of it (benchmarks).
    virtual void Finish() {}

    // Puts this renderer into the world's render, beginGui and endGui phases.
    // The renderer must outlive the world's frames (remove it with Uninstall).
    void Install(World& world);
    static void Uninstall(World& world);

    // The installed renderer, or null.
    static Renderer* current() { return current_; }

    // The device this renderer draws with; installing it makes it engine::Device's.
    const GraphicsDeviceInfo& device() const { return device_; }

protected:
    static inline Renderer* current_ = nullptr;
    GraphicsDeviceInfo device_;  // the null renderer keeps the plain values
};

struct NullRendererOptions {
    // Plan every pass as a device renderer would, for the statistics (tests,
    // benchmarks of the planning). Off, a frame only lets go of the queued
    // overlay: nothing is asked of the renderables and the statistics stay 0,
    // but for the GUI's draw commands.
    bool planDraws = false;
};
std::unique_ptr<Renderer> CreateNullRenderer(const NullRendererOptions& options = {});

// Needs a current OpenGL 3.3 core (or OpenGL ES 3.0) context; getProc loads
// its functions. Returns null, with the reason in `error`, when the context
// lacks something.
using GlProcLoader = void* (*)(const char* name);
struct GlRendererOptions {
    bool gles = false;          // shaders get the "#version 300 es" prefix instead of "#version 330 core"
    // The largest shadow map this renderer draws; QualitySettings picks the
    // size each frame up to it.
    int maxShadowMapSize = 4096;
    // Wait for the frame before the last one before drawing (keeps a desktop
    // driver from queueing frames ahead). A browser paces frames itself and
    // forbids waiting on the GPU.
    bool throttleFrames = true;
};
std::unique_ptr<Renderer> CreateGlRenderer(GlProcLoader getProc, const GlRendererOptions& options, std::string& error);

// The current GL context's device: GL_RENDERER, the API, the shading language
// level and the memory (GL_NVX_gpu_memory_info, GL_ATI_meminfo, or
// GLX_MESA_query_renderer on a GLX context; else 0). The GL functions must be loaded.
GraphicsDeviceInfo QueryGlDevice(GlProcLoader getProc, bool gles);

}  // namespace engine
