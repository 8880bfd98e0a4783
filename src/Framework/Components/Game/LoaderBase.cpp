/*
 * Carries the start-up from the loading scene into the main scene. A single routine waits, checks
 * the scene file, loads it in the background and then hands over to a tween, whose completion
 * leads through OnLoadingCompleteHandler to DestroyLoader. They share the progress field: the
 * routine writes the first part, the tween the rest, and OnGui turns it into the width of a bar.
 */
#include "Framework/Components/Game/LoaderBase.h"

#include <filesystem>

#include "Utils/MathUtils.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Gui.h"

namespace Framework::Components::Game {

namespace {
// A held-back background load stops at this progress until it may activate.
constexpr float kHeldBackProgress = 0.9f;
}  // namespace

void LoaderBase::Describe(engine::reflect::Fields<LoaderBase>& f) {
    f("MainSceneName", &LoaderBase::MainSceneName)("coolingDown", &LoaderBase::coolingDown)(
        "showUnderProgressBar", &LoaderBase::showUnderProgressBar)("showVersion", &LoaderBase::showVersion)(
        "autoDestroyLoader", &LoaderBase::autoDestroyLoader);
}

void LoaderBase::OnCreate() {
    // One white pixel is enough, since OnGui stretches it to the bar's size. It has to exist
    // before OnGui runs, which dereferences it unchecked.
    whiteTexture = std::make_unique<engine::Texture2D>(1, 1);
    whiteTexture->SetPixel(0, 0, engine::Color32(255, 255, 255, 255));
    whiteTexture->Apply();
    engine::Time::set_timeScale(1.0f);
    progress = 0.0f;
    // The routine and the tween live on this object and go on after the main scene is let in, so
    // the object must outlast the scene change.
    engine::DontDestroyOnLoad(gameObject());
}

void LoaderBase::OnStart() { StartLoading(); }

void LoaderBase::StartLoading() {
    // OnStart and OnPermissionGranted both lead here, and a second routine would load the scene
    // twice. The flag is not cleared when the scene check fails, so a later call does not retry.
    if (loadingStarted) return;
    loadingStarted = true;
    engine::StartRoutine(*this, Loading());
}

bool LoaderBase::MainSceneExists() const {
    std::error_code error;
    // The error_code overload turns a file system failure into false instead of an exception.
    if (!MainSceneName.empty() &&
        std::filesystem::is_regular_file(engine::Assets::PathOf("Scenes/" + MainSceneName + ".json"), error))
        return true;
    engine::Log::Error("[Loader] No scene named '" + MainSceneName + "' to load (LoaderBase on '" +
                       gameObject().name() + "'); loading stopped.");
    return false;
}

engine::Routine LoaderBase::Loading() {
    co_yield engine::Wait::Seconds(1.0f);

    // A scene that is not there is an authoring fault: stop here rather than
    // let the background read fail inside the frame loop.
    if (!MainSceneExists()) co_return;
    operation_ = engine::SceneManager::LoadSceneAsync(MainSceneName);
    operation_->allowSceneActivation = false;

    // While activation is held back the operation does not report done, so the progress test is
    // what ends this loop. An operation progress of 0.6 is shown as 0.3.
    while (!operation_->isDone() && operation_->progress() < kHeldBackProgress) {
        progress = operation_->progress() * 0.5f;
        co_yield engine::Wait::EndOfFrame();
    }

    engine::Log::Info("[Loader] Loading complete");
    operation_->allowSceneActivation = true;

    // Starts from whatever progress the loop left: from 0.4 with coolingDown at 3, the bar grows
    // by 0.2 a second.
    engine::tween::Tweens::To(
        this, [this] { return progress; }, [this](float value) { progress = value; }, 1.0f, coolingDown)
        .SetEase(engine::tween::Ease::Linear)
        .OnComplete(engine::Action(this, &LoaderBase::OnLoadingCompleteHandler));
}

void LoaderBase::OnLoadingCompleteHandler() {
    // With autoDestroyLoader off, OnLoaderComplete is not run from here either; it waits for a
    // call to DestroyLoader.
    if (autoDestroyLoader) DestroyLoader();
}

void LoaderBase::DestroyLoader() {
    engine::Destroy(&gameObject());
    if (OnLoaderComplete) OnLoaderComplete();
}

void LoaderBase::OnPermissionGranted() {
    engine::Log::Info("[Loader] OnPermissionGranted");
    StartLoading();
}

void LoaderBase::OnPermissionDenied() { engine::Log::Info("[Loader] OnPermissionDenied"); }

void LoaderBase::OnGui() {
    if (!showUnderProgressBar) return;
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    engine::Gui::set_color(engine::Color::white());
    // Two pixels high along the bottom edge: progress 0.5 on a 1080 pixel wide screen draws 540
    // pixels.
    engine::Gui::DrawTexture({0.0f, height - 2.0f, static_cast<float>(MathUtils::ToInt(progress * width)), 2.0f},
                             *whiteTexture);
}

PARCEL_REGISTER_TYPE(LoaderBase)

}  // namespace Framework::Components::Game
