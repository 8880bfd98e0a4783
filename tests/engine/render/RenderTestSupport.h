/*
 * Lets a test draw the engine's world offscreen and look at the resulting pixels. SetUp takes the
 * context shared by the process, matches the screen to its window and installs its renderer in the
 * world. A test then adds a camera and meshes, calls Render, and reads colours with Pixel or
 * Centre. The order matters: the pixel buffer is empty until Render has filled it.
 */
#pragma once
// A real OpenGL context for render tests: SDL's offscreen driver (EGL), so no
// display is needed. Tests skip only when no context can be made at all.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../../support/EngineFixture.h"
#include "../../support/OffscreenGl.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

using GlContext = OffscreenGl;

inline constexpr int kTestWidth = 96;
inline constexpr int kTestHeight = 160;

// Built on the first call and kept until the process ends, so tests in one binary share a single
// context instead of making their own.
inline GlContext& SharedGl() {
    static const std::unique_ptr<GlContext> gl = std::make_unique<GlContext>(kTestWidth, kTestHeight, 1024);
    return *gl;
}

// The caller owns the result and must keep it alive while frames are drawn, as AddMesh passes on a
// raw pointer.
inline std::unique_ptr<engine::Material> MakeMaterial(engine::Color color, const std::string& shader = "Unlit") {
    auto m = std::make_unique<engine::Material>();
    m->shader = shader;
    m->color = color;
    return m;
}

class GlRenderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GlContext& gl = SharedGl();
        // The skip returns from SetUp and GoogleTest then leaves out the test body, so renderer()
        // is not reached with a null renderer.
        if (!gl.renderer) GTEST_SKIP() << "no OpenGL context: " << gl.error;
        engine::Screen::SetSize(gl.window->drawableWidth(), gl.window->drawableHeight());
        gl.renderer->Install(engine::World::Get());
    }

    engine::Renderer& renderer() { return *SharedGl().renderer; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Runs one frame and reads its picture.
    void Render() {
        engine::FrameLoop::Run(0.02f);
        // ReadPixels fills in the size as well as the pixels. A failed assertion here returns from
        // Render alone; the calling test goes on.
        ASSERT_TRUE(renderer().ReadPixels(width_, height_, pixels_));
    }
    // Pixel at (x, y) with the origin at the bottom-left.
    engine::Color32 Pixel(int x, int y) const {
        // Rows are stored bottom first. at() throws when the index is past the buffer, as before
        // the first Render, but x must be kept below the width: a larger one lands in the next
        // row.
        return pixels_.at(static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_));
    }
    engine::Color32 Centre() const { return Pixel(width_ / 2, height_ / 2); }

    // A camera at the origin looking along +z (plain background unless asked).
    engine::Camera* AddCamera(engine::Vector3 position = {0, 0, 0}, engine::Vector3 euler = {0, 0, 0}, bool sky = false) {
        auto* go = engine::World::Get().CreateGameObject("Camera");
        go->set_tag("MainCamera");
        go->transform().set_position(position);
        go->transform().set_eulerAngles(euler);
        auto* camera = go->AddComponent<engine::Camera>();
        camera->clearWithSky = sky;
        camera->backgroundColor = engine::Color(0, 0, 0, 1);
        return camera;
    }
    engine::MeshRenderer* AddMesh(const std::string& mesh, engine::Vector3 position, engine::Material* material,
                                  engine::Vector3 size = {1, 1, 1}) {
        auto* go = engine::World::Get().CreateGameObject(mesh);
        go->transform().set_position(position);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        r->size = size;
        r->material = material;
        return r;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<engine::Color32> pixels_;
};

// Alpha is not compared. With the default tolerance, a red of 10 matches 12 but not 13.
inline bool Near(engine::Color32 a, engine::Color32 b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

namespace engine {
// Placed in the namespace of Color32 so GoogleTest finds it for failure messages; the casts print
// channels as numbers, not characters.
inline std::ostream& operator<<(std::ostream& out, const Color32& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine
