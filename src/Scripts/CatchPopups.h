#pragma once

#include <vector>

#include "Scripts/CatchListener.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

// The "+100" that rises from a receiver's place on the screen when it
// catches a parcel, and fades. The labels are authored once and handed out
// in rotation, so a burst of catches never makes anything new. A label
// never rises into the heads-up display: it stays below the top hudHeight
// units of this element. It rises beside the receiver's "NICE!" sign, on
// the side of the screen's middle, so that the two never cover each other.
class CatchPopups : public CatchListener {
    PARCEL_TYPE(CatchPopups, ::CatchListener)
public:
    static constexpr float kLifeTime = 0.9f;   // seconds from the catch until gone
    static constexpr float kRise = 180.0f;     // canvas units risen over the life time
    static constexpr float kHeight = 1.6f;     // metres above the receiver where it starts
    static constexpr float kSignGap = 8.0f;    // canvas units between it and the sign

    std::vector<engine::Ref<engine::TextLabel>> labels;
    float hudHeight = 0.0f;  // canvas units at the top taken by the display

    static void Describe(engine::reflect::Fields<CatchPopups>& f) {
        f("labels", &CatchPopups::labels)("hudHeight", &CatchPopups::hudHeight);
    }

    // Hides every label (the start of a run).
    void Clear();
    // Starts the next label at a point of the world, clear of a sign of the
    // given size in metres centred at signCentre (none when zero).
    void PopAt(engine::Vector3 worldPoint, int points, engine::Vector3 signCentre = engine::Vector3(0.0f),
               engine::Vector2 signSize = engine::Vector2(0.0f));
    int active() const;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void OnCatch(Goal& goal) override;
    void Place(int index);

    std::vector<float> age_;  // seconds since each label started; negative: idle
    std::vector<engine::Vector2> start_;
    int next_ = 0;
};
