#pragma once

#include "Framework/Components/Game/LoaderBase.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace Game {

// The game's loading screen: the framework loader plus a bar whose
// horizontal scale shows the progress and a label with the build's version.
// Both belong under the loader's own object so that they survive the change
// to the main scene with it.
class Loader : public Framework::Components::Game::LoaderBase {
    PARCEL_TYPE(Loader, ::Framework::Components::Game::LoaderBase)
public:
    engine::Ref<engine::Image> progressBar;
    engine::Ref<engine::TextLabel> versionText;

    static void Describe(engine::reflect::Fields<Loader>& f);

protected:
    void OnUpdate() override;

private:
    // Each missing reference is reported once, not every frame.
    bool progressBarReported_ = false;
    bool versionTextReported_ = false;
};

}  // namespace Game
