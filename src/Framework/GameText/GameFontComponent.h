#pragma once

#include "Framework/GameText/GameFontData.h"
#include "Framework/GameText/GameTextComponent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

namespace Framework::GameText {

// Gives the label beside it the current language's font, and again
// whenever the language changes.
class GameFontComponent : public engine::Component {
    PARCEL_TYPE(GameFontComponent, ::engine::Component)
private:
    engine::Ref<engine::TextLabel> text;

public:
    engine::Ref<GameFontData> gameFontData;

    static void Describe(engine::reflect::Fields<GameFontComponent>& f);

protected:
    // Throws MissingComponentException when the object has no label.
    void OnCreate() override;
    void OnStart() override;

private:
    void SetFont();
};

}  // namespace Framework::GameText
