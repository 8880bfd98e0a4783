/*
 * Connects the two answers of the question to Quit and Hide; a button that is not set is skipped.
 */
#include "Scripts/QuitUI.h"

#include "Framework/Components/Game/GameControllerBase.h"
#include "Framework/Managers/PlayerData/PlayerDataManager.h"
#include "Framework/UI/UIComponentExtensions.h"
#include "engine/core/Application.h"

using Framework::UI::UIComponentExtensions;

void QuitUI::Describe(engine::reflect::Fields<QuitUI>& f) {
    f("yesButton", &QuitUI::yesButton)("noButton", &QuitUI::noButton);
}

void QuitUI::OnCreate() {
    if (yesButton) yesButton->OnButtonClicked = engine::Action(this, &QuitUI::Quit);
    if (noButton) noButton->OnButtonClicked = engine::Action(this, &QuitUI::Hide);
}

void QuitUI::Quit() {
    auto* controller = Framework::Components::Game::GameControllerBase::Instance();
    // Saving needs both the controller and the data manager. If either is absent the application
    // still quits, just without this save, and the save comes first so that it is done before the
    // quit is requested.
    if (controller && Framework::Managers::PlayerData::PlayerDataManager::Instance()) controller->SavePlayerData();
    engine::Application::Quit();
}

void QuitUI::Show() { UIComponentExtensions::DOFade(*this, 1.0f, 0.0f); }

void QuitUI::Hide() { UIComponentExtensions::DOFade(*this, 0.0f, 0.0f); }

PARCEL_REGISTER_TYPE(QuitUI)
