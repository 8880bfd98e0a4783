#pragma once

#include "Framework/UI/UIButton.h"
#include "Framework/UI/UIComponent.h"
#include "Scripts/Vehicle.h"
#include "engine/ui/CanvasGroup.h"

// The pause panel over play. Pausing stops the game's time and sound
// through the controller base and holds the truck so that presses on the
// panel neither aim nor fire; RESUME gives both back, HOME leaves the run
// for the home screen with the same level, the way RETRY does. While
// paused, play's guide (the hand and the hint) is put away, so that nothing
// of it shows around the panel; resuming brings it back as it was.
class PauseUI : public Framework::UI::UIComponent {
    PARCEL_TYPE(PauseUI, ::Framework::UI::UIComponent)
public:
    engine::Ref<Framework::UI::UIButton> resumeButton;
    engine::Ref<Framework::UI::UIButton> homeButton;

    static void Describe(engine::reflect::Fields<PauseUI>& f);

    void Pause();
    void Resume();
    void GoHome();
    bool paused() const { return paused_; }

    void Reset() override;
    void Show() override;
    void Hide() override;

protected:
    void OnCreate() override;

private:
    // Back to running without showing anything: time, sound and the truck.
    void Release();
    // The canvas group of play's tutorial, or null.
    static engine::CanvasGroup* Guide();

    bool paused_ = false;
    Vehicle::State held_ = Vehicle::State::Driving;  // the truck's state when paused
    float guideAlpha_ = 0.0f;                        // the tutorial's alpha when paused
};
