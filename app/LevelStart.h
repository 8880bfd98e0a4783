#pragma once
// --level N: the run starts at level N. Once the launched game first shows
// its home screen with a level loaded, the record's level is set to N and
// the game goes through its reset and home steps, as when a player chooses
// a level on the home screen; from there play goes on as usual (continue
// after N leads to N + 1).

#include <string>

class LevelStart {
public:
    // written: the option as the user gave it, for the refusal ("?level=40").
    LevelStart(int level, std::string written) : level_(level), written_(std::move(written)) {}
    explicit LevelStart(int level) : LevelStart(level, "--level " + std::to_string(level)) {}

    // Looks at the game after a frame. False, with error set, when the game
    // has no level N; true otherwise (also before the home screen and after
    // the level was set).
    bool Step(std::string& error);

    bool applied() const { return applied_; }

private:
    int level_;
    std::string written_;
    bool applied_ = false;
};
