#pragma once

#include <string>

// Which levels a returning player may pick on the home screen. The highest
// level reached is kept in the store under a key of its own, apart from the
// player record, so that the launch can start every session at level 1 and
// still offer the levels already reached.
class LevelChoice {
public:
    static constexpr const char* kHighestLevelKey = "HighestLevel";

    LevelChoice() = delete;

    // The highest level reached, at least 1 (also when the stored text is
    // not a level number).
    static int HighestReached();
    // Notes that level has been reached; keeps the higher of the two.
    static void Reach(int level);
    // Makes level the current one and goes back to the home screen with it:
    // the record's level, then the reset and the home screen. Levels outside
    // 1 .. highest reached (and the level count) are refused with a warning.
    static bool Choose(int level);
};
