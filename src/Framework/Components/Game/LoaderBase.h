#pragma once

#include <memory>
#include <string>

#include "engine/assets/SceneManager.h"
#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "engine/routine/Routine.h"

namespace Framework::Components::Game {

// The loading scene's worker. It survives the change of scene: it waits a
// second, loads the main scene in the background with its activation held
// back (showing at most 0.45 of progress meanwhile), lets the main scene in,
// then raises the shown progress linearly to 1 over coolingDown seconds. When
// that is done it destroys itself and runs OnLoaderComplete, which the game
// controller of the main scene sets to its launch.
class LoaderBase : public engine::Component {
    PARCEL_TYPE(LoaderBase, ::engine::Component)
public:
    struct Events {
        static inline engine::Event<> OnLoadComplete;  // offered to games; nothing here raises it
    };

    std::string MainSceneName;
    float coolingDown = 3.0f;
    bool showUnderProgressBar = true;
    bool showVersion = false;
    bool autoDestroyLoader = true;

    // Run after the loader has asked for its own destruction.
    engine::Action OnLoaderComplete;

    static void Describe(engine::reflect::Fields<LoaderBase>& f);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnGui() override;

    void StartLoading();
    float Progress() const { return progress; }

    virtual void OnLoadingCompleteHandler();
    virtual void DestroyLoader();

private:
    engine::Routine Loading();
    // Whether MainSceneName names a scene file; logs the set-up fault when not.
    bool MainSceneExists() const;

    void RequestPermission() {}
    void OnPermissionGranted();
    void OnPermissionDenied();

    float progress = 0.0f;
    bool loadingStarted = false;
    std::unique_ptr<engine::Texture2D> whiteTexture;
    std::shared_ptr<engine::AsyncOperation> operation_;
};

}  // namespace Framework::Components::Game
