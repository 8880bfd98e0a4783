// The tab's life around the run: a hidden tab is the application's pause
// (the game shows its pause panel) and its sound device is suspended at
// once; shown again, the sound stays suspended while the game is paused, so
// nothing is heard before the player presses RESUME. The player record is
// saved whenever it differs from what was stored, and the store's folder is
// written to IndexedDB right after: a reload, a closed tab or a killed
// browser keeps every change.

#include <emscripten.h>

#include <string>

#include "Framework/Components/Game/GameControllerBase.h"
#include "Framework/Managers/PlayerData/PlayerDataManager.h"
#include "Page.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/reflect/Type.h"

namespace {

using Framework::Managers::PlayerData::PlayerDataManager;

// How often the record is compared with what was stored.
constexpr double kRecordCheckSeconds = 0.1;

struct PageState {
    bool hidden = false;
    bool soundHeld = false;  // the sound device suspended since the tab was hidden
    std::string tried;  // the record's text at the last save this page made
    double nextRecordCheck = 0.0;
};
PageState g_page;

EM_JS(void, WriteStoreToIndexedDb, (), {
    if (typeof parcelSaveStore === "function") parcelSaveStore();
});

// Tells the page's script when the tab is hidden and shown again.
EM_JS(void, WatchVisibility, (), {
    document.addEventListener("visibilitychange", () => Module["_parcel_page_visible"](document.hidden ? 0 : 1));
});

bool GamePaused() {
    const auto* controller = Framework::Components::Game::GameControllerBase::Instance();
    return controller && controller->isPaused();
}

void ReleaseSound() {
    if (!g_page.soundHeld) return;
    g_page.soundHeld = false;
    engine::Audio::Suspend(false);
}

void KeepRecordStored() {
    PlayerDataManager* store = PlayerDataManager::Instance();
    if (!store || !store->playerData()) return;
    std::string text = engine::reflect::ToJson(*store->playerData()).dump();
    if (text == g_page.tried) return;
    if (engine::PlayerPrefs::HasKey(PlayerDataManager::kStoreKey) &&
        engine::PlayerPrefs::GetString(PlayerDataManager::kStoreKey) == text)
        return;  // saved already (the settings save at once)
    // Tried once per change: a save that fails has said why, and trying again
    // every tenth of a second would only say it again.
    g_page.tried = std::move(text);
    store->SavePlayerData();
    SaveStoreToPage();
}

}  // namespace

void SaveStoreToPage() { WriteStoreToIndexedDb(); }

void InstallPage() {
    WatchVisibility();
    InstallPageProbe();
}

void AfterPageFrame(double now) {
    if (g_page.soundHeld && !g_page.hidden && !GamePaused()) ReleaseSound();
    if (now >= g_page.nextRecordCheck) {
        g_page.nextRecordCheck = now + kRecordCheckSeconds;
        KeepRecordStored();
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void parcel_page_visible(int visible) {
    if (!visible == g_page.hidden) return;
    g_page.hidden = !visible;
    if (g_page.hidden) {
        g_page.soundHeld = true;
        engine::Audio::Suspend(true);
        engine::World::Get().SendApplicationPause(true);
        KeepRecordStored();
    } else {
        engine::World::Get().SendApplicationPause(false);
        if (!GamePaused()) ReleaseSound();
    }
}
