#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Level;

// The rules of losing a run. It keeps the run's hearts and takes one for each
// miss; at none left the run is lost. It only watches the play field: the
// receivers and walkers go on as they would without it.
class LevelRules : public engine::Component {
    PARCEL_TYPE(LevelRules, ::engine::Component)
public:
    static void Describe(engine::reflect::Fields<LevelRules>&) {}

    static LevelRules* Instance() { return instance_.get(); }

    // Hearts left in this run.
    int hearts() const { return hearts_; }
    // Hearts a run of the current level starts with; at least one.
    int maxHearts() const;

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    // Full hearts for the level now loaded.
    void StartRun();

    static inline engine::Ref<LevelRules> instance_;
    engine::Ref<Level> level_;  // the level copy the hearts belong to
    int hearts_ = 1;
};
