/*
 * Picks the hint line each time a game starts, preferring the loaded level's own set over the
 * standard one.
 */
#include "Scripts/LevelHint.h"

#include "Scripts/GameController.h"
#include "Scripts/Level.h"

void LevelHint::Describe(engine::reflect::Fields<LevelHint>& f) {
    f("texts", &LevelHint::texts)("label", &LevelHint::label)("standard", &LevelHint::standard);
}

void LevelHint::OnCreate() {
    GameController::Events::DoStartGame += engine::Action(this, &LevelHint::ShowForLevel);
}

void LevelHint::OnDestroy() {
    GameController::Events::DoStartGame -= engine::Action(this, &LevelHint::ShowForLevel);
}

void LevelHint::ShowForLevel() {
    const GameController* game = GameController::Instance();
    const Level* level = game ? game->currentLevel.get() : nullptr;
    Framework::GameText::GameTextSet* set = level && level->hint ? level->hint.get() : standard.get();
    // With neither set there is nothing to say, and the label keeps its text.
    if (!set) return;
    // The component gets the set as well as the label, so that it does not go on with the previous
    // level's line when the language changes.
    if (texts) texts->gameTextSet = set;
    if (label) label->set_text(set->Text());
}

PARCEL_REGISTER_TYPE(LevelHint)
