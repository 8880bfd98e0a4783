#pragma once
// The frame loop: one place that steps the world's lifecycle, input,
// routines and tweens in a fixed order, with physics, render, audio and the
// GUI plugged into its phases through the world's hooks (FramePhaseHooks).
// It sits above the modules it steps, so none of them has to know another.
//
// Frame order (FrameLoop::Run):
//   0. destruction of what was destroyed after the last frame's destruction
//      phase (GUI pass, end-of-frame routines, a scene's creation pass,
//      between frames), so none of it takes part in this frame
//   1. physics steps as time requires: OnFixedUpdate, then the simulation
//      step, then contacts and trigger entries
//   2. input (after the platform's UI-thread work, where a test runs it here)
//   3. OnStart of components that have not started
//   4. OnUpdate
//   5. routines waiting for nothing, for seconds or for another routine
//   6. tween update
//   7. destruction of what was destroyed during the frame; scene loads
//   8. render
//   9. GUI pass (OnGui)
//  10. routines waiting for the end of the frame
//
// Destroy: from the call on, the object's components get no moment but
// their disable and destroy moments (no start, update, physics step,
// contact, GUI or application moment), their routines take no step and
// tweens on the object write nothing. The object itself lasts until the
// next destruction phase (7, or 0 of the next frame): handles still read it
// and FindObjectsOfType still finds it until then.

namespace engine {

class FrameLoop {
public:
    // One frame, in the order above; realDelta is the time since the last one.
    static void Run(float realDelta);
    // Everything from nothing: the world with its objects and with what the
    // engine's modules keep in it (routines, physics, tweens, input, the
    // screen, scenes, audio listener, GUI, overlays, toasts, social service,
    // player store, the application's test settings), and time. The one
    // reset a test or a shutdown needs; the world's extensions go in the
    // reverse of the order they were made.
    static void Reset();
};

}  // namespace engine
