#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Goal;
class Level;
class Pedestrian;

// The rules of losing a run. A run starts with the level's hearts and loses
// one for each receiver the truck leaves behind empty and for each walker a
// parcel knocks down; with none left the run is lost. It only watches the
// play field: the receivers and walkers go on as they would without it.
class LevelRules : public engine::Component {
    PARCEL_TYPE(LevelRules, ::engine::Component)
public:
    // Time a parcel may still be in the air after its receiver left the
    // truck's reach: a shot at the last moment still counts.
    static constexpr float LANDING_GRACE = 1.0f;  // seconds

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
    // Full hearts and every receiver open again, for the level now loaded.
    void StartRun();
    void CheckPassedReceivers();
    void OnKnockedDown(Pedestrian& walker, engine::GameObject& by);
    // why: what cost it, for the log line.
    void LoseHeart(const std::string& why);

    static inline engine::Ref<LevelRules> instance_;
    engine::Ref<Level> level_;              // the level copy the hearts belong to
    engine::Ref<Level> warned_;             // the copy last warned of for too few hearts
    std::vector<engine::Ref<Goal>> open_;  // receivers neither caught nor passed yet
    int hearts_ = 1;
};
