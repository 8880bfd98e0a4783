#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

class Finish;
class Level;

// The truck's way from the start of the level to its finish line, as a bar
// that fills from left to right, with this level's number at its left end
// and the next level's at its right end.
class RunProgressBar : public engine::Component {
    PARCEL_TYPE(RunProgressBar, ::engine::Component)
public:
    engine::Ref<engine::RectTransform> fill;  // stretched across the bar by its right anchor
    engine::Ref<engine::TextLabel> fromText;
    engine::Ref<engine::TextLabel> toText;

    static void Describe(engine::reflect::Fields<RunProgressBar>& f);

    // The bar empty, for a run of level (of levelCount) that starts now.
    void ResetTo(int level, int levelCount);
    // 0 at the start, 1 at the finish line.
    float progress() const { return progress_; }

protected:
    void OnUpdate() override;

private:
    void SetFill(float progress);

    engine::Vector3 start_{0.0f};
    bool started_ = false;
    engine::Ref<Level> level_;    // the level copy the finish was looked up in
    engine::Ref<Finish> finish_;
    float progress_ = 0.0f;
};
