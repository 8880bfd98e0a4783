#include "engine/loop/FrameLoop.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/Tweens.h"

namespace engine {

void FrameLoop::Run(float realDelta) {
    World& world = World::Get();
    FramePhaseHooks& hooks = world.hooks();
    RoutineScheduler& routines = RoutineScheduler::Of(world);
    Time::BeginFrame(realDelta);

    // What was destroyed after the last destruction phase (GUI pass,
    // end-of-frame routines, a scene's creation, between frames) is gone
    // before anything of this frame runs.
    world.DestroyPending();

    world.RunFixedSteps();

    if (hooks.uiThread) hooks.uiThread();
    if (hooks.input) hooks.input();  // the window pumps its events into Input
    Input::BeginFrame();

    world.SendStart();
    world.SendUpdate();

    routines.ResumeUpdate();
    tween::Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime());
    if (hooks.tweens) hooks.tweens(Time::deltaTime(), Time::unscaledDeltaTime());
    world.RunDestruction();

    if (hooks.render) hooks.render();
    if (hooks.audio) hooks.audio(Time::unscaledDeltaTime());
    if (hooks.beginGui) hooks.beginGui();
    world.SendGui();
    if (hooks.endGui) hooks.endGui();

    routines.ResumeEndOfFrame();
    world.EndFrame();
}

void FrameLoop::Reset() { World::Clear(); }

}  // namespace engine
