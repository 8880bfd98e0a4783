// What the page's tests read of the running game, as window.parcelProbe():
// the game's state, whether it is paused, the shots fired, the level and
// score, and the buttons a tap would reach now, by name, with their
// rectangles in the canvas's drawable pixels from the top-left. The tests
// play by touch; this only tells them where to touch and what came of it.

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "Framework/UI/UIButton.h"
#include "Page.h"
#include "Scripts/GameController.h"
#include "Scripts/LevelRules.h"
#include "Scripts/PlayEvents.h"
#include "Scripts/UIHolder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

long g_shots = 0;
void CountShot() { ++g_shots; }

const char* StateName(GameController::State state) {
    switch (state) {
        case GameController::State::Home: return "Home";
        case GameController::State::Playing: return "Playing";
        case GameController::State::Cleared: return "Cleared";
        case GameController::State::Died: return "Died";
        case GameController::State::None: break;
    }
    return "None";
}

// Whether a press at the screen point reaches the button: the topmost
// target there is the button or lies inside it.
bool TapReaches(const Framework::UI::UIButton& button, engine::Vector2 point) {
    const engine::Graphic* hit = engine::EventSystem::current().Raycast(point);
    for (const engine::Transform* t = hit ? &hit->gameObject().transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &button.gameObject()) return true;
    return false;
}

std::string Probe() {
    nlohmann::json out;
    const float height = static_cast<float>(engine::Screen::height());
    out["screen"] = {{"width", engine::Screen::width()}, {"height", engine::Screen::height()}};
    out["shots"] = g_shots;
    if (const GameController* game = GameController::Instance()) {
        out["state"] = StateName(game->state);
        out["paused"] = game->isPaused();
        out["score"] = game->score;
        if (const auto* record = game->playerData()) out["level"] = record->level;
    }
    if (const LevelRules* rules = LevelRules::Instance()) out["hearts"] = rules->hearts();
    if (const UIHolder* screens = UIHolder::Instance())
        out["pausePanel"] = screens->pauseUI && screens->pauseUI->paused();
    nlohmann::json buttons = nlohmann::json::object();
    for (Framework::UI::UIButton* button : engine::World::Get().FindObjectsOfType<Framework::UI::UIButton>()) {
        const auto* rect = button->GetComponent<engine::RectTransform>();
        if (!rect || !button->buttonEnabled() || !button->isActiveAndEnabled()) continue;
        const engine::Rect r = rect->screenRect();
        if (!TapReaches(*button, engine::Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f))) continue;
        buttons[button->gameObject().name()] = {
            {"x", r.x}, {"y", height - r.y - r.height}, {"width", r.width}, {"height", r.height}};
    }
    out["buttons"] = std::move(buttons);
    return out.dump();
}

EM_JS(void, InstallProbe, (), {
    window.parcelProbe = () => JSON.parse(UTF8ToString(Module["_parcel_probe"]()));
});

}  // namespace

void InstallPageProbe() {
    PlayEvents::OnShot += engine::Action(&CountShot);
    InstallProbe();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* parcel_probe() {
    static std::string text;
    text = Probe();
    return text.c_str();
}
