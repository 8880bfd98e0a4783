/*
 * Gathers typed references to the game's screens and panels in one object that other code reaches
 * through a static accessor. The references are bound by name in Describe, and the accessor is
 * filled when the holder is created.
 */
#pragma once

#include "Framework/UI/UIHolderBase.h"
#include "Scripts/CompleteUI.h"
#include "Scripts/FailUI.h"
#include "Scripts/HomeUI.h"
#include "Scripts/LeaderboardUI.h"
#include "Scripts/PauseUI.h"
#include "Scripts/PlayUI.h"
#include "Scripts/QuitUI.h"
#include "Scripts/SettingsUI.h"
#include "Scripts/TintUI.h"

// The game's screen holder.
class UIHolder : public Framework::UI::UIHolderBase {
    PARCEL_TYPE(UIHolder, ::Framework::UI::UIHolderBase)
public:
    engine::Ref<HomeUI> homeUI;
    engine::Ref<PlayUI> playUI;
    engine::Ref<FailUI> faiUI;
    engine::Ref<CompleteUI> completeUI;
    engine::Ref<TintUI> tintUI;
    // The panels over the screens.
    engine::Ref<SettingsUI> settingsUI;
    engine::Ref<LeaderboardUI> leaderboardUI;
    engine::Ref<PauseUI> pauseUI;
    engine::Ref<QuitUI> quitUI;

    static void Describe(engine::reflect::Fields<UIHolder>& f);

    // Null until a holder has been created, so callers must check it.
    static UIHolder* Instance() { return instance_.get(); }

protected:
    void OnCreate() override;

private:
    static inline engine::Ref<UIHolder> instance_;
};
