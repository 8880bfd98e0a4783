/*
 * Drives the camera components through real frames and checks the pose, field of view and size
 * they leave on engine cameras. Each test builds its objects in the fixture's world, calls a
 * component or lets its own steps run, then advances with Frames and reads the result back. The
 * frame counts matter: the shake bound takes a frame as 0.02 s, so a timed motion needs its
 * duration divided by 0.02 frames to finish.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../../support/EngineFixture.h"
#include "Framework/Components/CameraComponents/CameraFOVAdjuster.h"
#include "Framework/Components/CameraComponents/CameraPositionGuide.h"
#include "Framework/Components/CameraComponents/GameCamera.h"
#include "Framework/Components/CameraComponents/OrthoCameraFitter.h"
#include "engine/core/Screen.h"
#include "engine/loop/FrameLoop.h"

using namespace Framework::Components::CameraComponents;

namespace {

class GameCameraTest : public EngineFixture {
protected:
    // Sets the rest position and adds the engine camera before GameCamera, so both are in place
    // whenever that component first looks at its object.
    GameCamera* MakeCamera(engine::Vector3 rest) {
        engine::GameObject* go = engine::World::Get().CreateGameObject("Camera");
        go->transform().set_localPosition(rest);
        go->AddComponent<engine::Camera>();
        return go->AddComponent<GameCamera>();
    }
};

TEST_F(GameCameraTest, ShakeXOnlyStaysWithinAShrinkingBoundAndEndsAtRest) {
    const engine::Vector3 rest(1, 2, -3);
    GameCamera* camera = MakeCamera(rest);
    EXPECT_EQ(GameCamera::Instance(), camera);
    camera->Shake(GameCamera::ShakeType::xOnly, 0.2f, 0.5f);
    bool moved = false;
    for (int frame = 1; frame <= 30; ++frame) {
        Frames(1);
        const engine::Vector3 p = camera->transform().localPosition();
        // The shake's clock starts with the first frame, so frame 1 has t = 0 and the full 0.2
        // bound. Frame 11 has t = 0.2 and a bound of 0.2 * (1 - 0.4) = 0.12. From frame 26 on only
        // the 1e-4 tolerance is left.
        const float t = std::min(0.02f * (frame - 1), 0.5f);
        EXPECT_LE(std::abs(p.x - rest.x), 0.2f * (1 - t / 0.5f) + 1e-4f) << frame;
        EXPECT_FLOAT_EQ(p.y, rest.y);
        EXPECT_FLOAT_EQ(p.z, rest.z);
        moved |= p.x != rest.x;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(camera->transform().localPosition(), rest);
    EXPECT_FLOAT_EQ(camera->ShakeIntensity(), 0.0f);
}

TEST_F(GameCameraTest, DefaultShakeJittersBothAxesAndZeroDurationReturnsToRest) {
    GameCamera* camera = MakeCamera({0, 0, 0});
    camera->Shake();
    // Read before a frame runs, because Shake must displace the camera within the call itself.
    const engine::Vector3 first = camera->transform().localPosition();
    EXPECT_LE(std::abs(first.x), 1.0f);
    EXPECT_LE(std::abs(first.y), 1.0f);
    EXPECT_TRUE(first.x != 0 || first.y != 0);
    EXPECT_EQ(first.z, 0.0f);
    Frames(40);
    camera->Shake(GameCamera::ShakeType::Both, 1.0f, 0.0f);
    EXPECT_NE(camera->transform().localPosition(), engine::Vector3(0, 0, 0));
    Frames(1);
    EXPECT_EQ(camera->transform().localPosition(), engine::Vector3(0, 0, 0));
}

TEST_F(GameCameraTest, FieldOfViewAndOrthographicSizeFollowTheScreen) {
    struct Case {
        int w, h;
        float fov, ortho;
    };
    // The first case is the 16:9 base. At 2340 lines the ratio is 1.21875 times as tall, which
    // gives 60 * 1.21875 = 73.125 and 9.6 * 1.21875 = 11.7. The squatter 4:3 screen keeps the base
    // values instead of shrinking below them.
    for (const Case& c : {Case{1080, 1920, 60.0f, 9.6f}, Case{1080, 2340, 73.125f, 11.7f}, Case{1536, 2048, 60.0f, 9.6f}}) {
        SCOPED_TRACE(c.h);
        engine::FrameLoop::Reset();
        engine::Screen::SetSize(c.w, c.h);
        engine::GameObject* persp = engine::World::Get().CreateGameObject("Persp");
        auto* perspCam = persp->AddComponent<engine::Camera>();
        persp->AddComponent<CameraFOVAdjuster>();
        engine::GameObject* ortho = engine::World::Get().CreateGameObject("Ortho");
        auto* orthoCam = ortho->AddComponent<engine::Camera>();
        orthoCam->orthographic = true;
        ortho->AddComponent<OrthoCameraFitter>();
        Frames(1);
        EXPECT_NEAR(perspCam->fieldOfView, c.fov, 1e-3);
        EXPECT_NEAR(orthoCam->orthographicSize, c.ortho, 1e-3);
    }
    EXPECT_FLOAT_EQ(OrthoCameraFitter::OrthographicSizeFor(1.8f), 9.6f);
}

TEST_F(GameCameraTest, PositionGuideHidesItselfAndMovesACameraToItsPose) {
    engine::GameObject* marker = engine::World::Get().CreateGameObject("Guide");
    // Inactive while it is set up, so guideCamera is assigned before activation lets the guide
    // hide the marker and disable the preview.
    marker->SetActive(false);
    marker->transform().set_position({5, 6, 7});
    marker->transform().set_eulerAngles({10, 20, 0});
    auto* preview = marker->AddComponent<engine::Camera>();
    preview->fieldOfView = 40;
    auto* guide = marker->AddComponent<CameraPositionGuide>();
    guide->guideCamera = preview;
    marker->SetActive(true);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FALSE(preview->enabled());

    auto* target = engine::World::Get().CreateGameObject("Main")->AddComponent<engine::Camera>();
    guide->MoveCamera(*target, 0.5f);
    EXPECT_FLOAT_EQ(target->fieldOfView, 40);
    // Thirty frames are 0.6 s, just past the 0.5 s move; the field of view was already taken over
    // before them.
    Frames(30);
    const engine::Vector3 p = target->transform().position();
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.z, 7, 1e-4);
    EXPECT_NEAR(target->transform().eulerAngles().x, 10, 1e-2);
    EXPECT_NEAR(target->transform().eulerAngles().y, 20, 1e-2);
}

}  // namespace
