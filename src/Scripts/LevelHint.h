#pragma once

#include "Framework/GameText/GameTextComponent.h"
#include "engine/core/Component.h"
#include "engine/ui/TextLabel.h"

// The play screen's hint line: as a level starts it says the level's own
// hint (the piece it brings first) or, for a level without one, the
// standard one.
class LevelHint : public engine::Component {
    PARCEL_TYPE(LevelHint, ::engine::Component)
public:
    engine::Ref<Framework::GameText::GameTextComponent> texts;  // keeps the line in the current language
    engine::Ref<engine::TextLabel> label;
    engine::Ref<Framework::GameText::GameTextSet> standard;

    static void Describe(engine::reflect::Fields<LevelHint>& f);

    // Puts up the hint of the level now loaded.
    void ShowForLevel();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};
