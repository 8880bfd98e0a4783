#pragma once

#include "Framework/UI/UIButton.h"
#include "Framework/UI/UIComponent.h"

// Asks whether to leave the game. YES saves the player record and ends the
// application (whose quit moment saves it again with the last-played date);
// NO closes the question.
class QuitUI : public Framework::UI::UIComponent {
    PARCEL_TYPE(QuitUI, ::Framework::UI::UIComponent)
public:
    engine::Ref<Framework::UI::UIButton> yesButton;
    engine::Ref<Framework::UI::UIButton> noButton;

    static void Describe(engine::reflect::Fields<QuitUI>& f);

    void Quit();
    void Show() override;
    void Hide() override;

protected:
    void OnCreate() override;
};
