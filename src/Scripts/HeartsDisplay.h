#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

// The run's hearts on the play screen: one label per heart, as many shown
// as the level grants. A heart that is lost shakes, turns grey and fades to
// a faint outline, so the player sees which one went and how many are left.
class HeartsDisplay : public engine::Component {
    PARCEL_TYPE(HeartsDisplay, ::engine::Component)
public:
    static constexpr float kLossTime = 0.6f;   // seconds of the shake and fade
    static constexpr float kLostAlpha = 0.25f;  // what is left of a lost heart

    // Left to right; hearts beyond the level's count are hidden.
    std::vector<engine::Ref<engine::TextLabel>> hearts;
    engine::Color fullColor{1.0f, 0.38f, 0.44f, 1.0f};
    engine::Color lostColor{0.35f, 0.35f, 0.4f, 1.0f};

    static void Describe(engine::reflect::Fields<HeartsDisplay>& f);

    // All of count hearts full again (the start of a run).
    void ResetTo(int count);
    int maxHearts() const { return max_; }
    int heartsLeft() const { return left_; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void OnHeartLost(int heartsLeft);
    void Paint(int index, float lossProgress);

    int max_ = 0;
    int left_ = 0;
    // Per heart, seconds into its loss animation; negative: not losing.
    std::vector<float> losing_;
    std::vector<engine::Vector3> rest_;  // each heart's resting local position
};
