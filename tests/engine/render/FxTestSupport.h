#pragma once
// A clean engine whose render phase only collects the draws (as a renderer
// would), so that trails take their points and tests can look at the quads.

#include <string>

#include "../../support/EngineFixture.h"
#include "../../support/LogCapture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderable.h"

namespace fx_test {

class FxTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Random::InitState(1234);
        engine::World::Get().hooks().render = [this] {
            draws.Clear();
            engine::Renderable::CollectAll(draws);
        };
    }

    static engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr) {
        return engine::World::Get().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    }

    engine::DrawList draws;  // the last frame's
};

}  // namespace fx_test
