#pragma once

#include "Scripts/CatchListener.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

// The run's score on the play screen. The number shown climbs to the
// controller's score over a short moment instead of jumping, and the label
// pops (grows and settles) on every catch. The label's text is written only
// when the shown number changes, so a quiet frame costs nothing.
class ScoreCounter : public CatchListener {
    PARCEL_TYPE(ScoreCounter, ::CatchListener)
public:
    static constexpr float kCountTime = 0.4f;  // seconds to catch up with a new score
    static constexpr float kPopTime = 0.25f;   // seconds of one pop
    static constexpr float kPopScale = 1.35f;  // the label's size at the top of a pop
    // The number changes at most this often while it climbs: each change
    // draws the label's text anew, and a few steps read as counting as well
    // as one per frame.
    static constexpr float kStepTime = 0.05f;

    engine::Ref<engine::TextLabel> label;

    static void Describe(engine::reflect::Fields<ScoreCounter>& f) { f("label", &ScoreCounter::label); }

    // Shows value at once, with no pop (the start of a run).
    void ResetTo(int value);
    int shown() const { return shown_; }
    bool popping() const { return popLeft_ > 0.0f; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void OnCatch(Goal& goal) override;
    void Show(int value);

    int shown_ = -1;
    float from_ = 0.0f;      // the shown value when the current climb began
    int target_ = 0;
    float climbed_ = 0.0f;   // seconds into the current climb
    float sinceStep_ = 0.0f;  // seconds since the shown number last changed
    float popLeft_ = 0.0f;
};
