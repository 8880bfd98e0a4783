#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Goal;
class Level;
class Pedestrian;

// The rules of a run. A run starts with the level's hearts and loses one for
// each plain receiver the truck passes empty and for each walker a parcel
// knocks down, as the piece catalogue says of each piece (PieceCatalogue.h);
// with none left the run is lost. A bonus receiver is a choice: leaving it
// empty costs nothing. It only watches the play field: the
// receivers and walkers go on as they would without it.
//
// A receiver that has come nearer than the nearest aim can no longer be
// reached: it is missed (PlayEvents::OnReceiverMissed, which its sign shows)
// once no parcel fired before may still land in it. It costs its heart later,
// when the truck's front passes it, where the player sees it go by.
//
// The stars of a cleared run count points against the level's plain points
// (the points of its receivers without the bonus ones): 3 stars for at least
// all of them, 2 for at least two thirds, 1 below that. A bonus's points so
// make up for plain receivers missed.
class LevelRules : public engine::Component {
    PARCEL_TYPE(LevelRules, ::engine::Component)
public:
    // Time a parcel may still be in the air after it was fired: a receiver
    // that leaves the reach is not missed while a shot may still land in it.
    static constexpr float LANDING_GRACE = 1.0f;  // seconds

    static void Describe(engine::reflect::Fields<LevelRules>&) {}

    static LevelRules* Instance() { return instance_.get(); }

    // Hearts left in this run.
    int hearts() const { return hearts_; }
    // Hearts a run of the current level starts with; at least one.
    int maxHearts() const;

    // The stars a cleared run wins with a score, against the level's plain
    // points; a level without plain receivers gives 3.
    static int StarsFor(int score, int plainPoints);
    // Whether a receiver left empty costs a heart, as its piece in the
    // catalogue says; one of no catalogued piece costs one unless it is a bonus.
    static bool CostsWhenPassed(const Goal& goal);
    // The points of a level's receivers that cost a heart when passed empty:
    // all but the bonus ones.
    static int PlainPoints(const Level& level);

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    // Full hearts and every receiver open again, for the level now loaded.
    void StartRun();
    void CheckPassedReceivers();
    void OnShot();
    void OnKnockedDown(Pedestrian& walker, engine::GameObject& by);
    // why: what cost it, for the log line.
    void LoseHeart(const std::string& why);

    static inline engine::Ref<LevelRules> instance_;
    engine::Ref<Level> level_;              // the level copy the hearts belong to
    engine::Ref<Level> warned_;             // the copy last warned of for too few hearts
    struct Watched {
        engine::Ref<Goal> goal;
        bool missed = false;  // its sign is up
    };
    std::vector<Watched> open_;  // receivers neither caught nor passed yet
    float lastShotAt_ = 0.0f;
    int hearts_ = 1;
};
