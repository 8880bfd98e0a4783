#pragma once
// A clean engine with a known screen (1080 x 1920 pixels) and helpers that
// build UI hierarchies in code.

#include <string>
#include <vector>

#include "../../support/EngineFixture.h"
#include "../../support/LogCapture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Overlay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace ui_test {

class UITest : public EngineFixture {
protected:
    void ResetEngine() override {
        EngineFixture::ResetEngine();
        engine::Screen::SetSize(1080, 1920);
    }

    static engine::GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        engine::GameObject* go = engine::World::Get().CreateGameObject(name);
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
        return go;
    }

    // A UI element under parent: centred anchors, the given size and anchored position.
    static engine::GameObject* MakeRect(engine::GameObject* parent, const std::string& name,
                                        engine::Vector2 size = {100, 100}, engine::Vector2 position = {0, 0}) {
        engine::GameObject* go = engine::World::Get().CreateGameObject(name, parent ? &parent->transform() : nullptr);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->set_sizeDelta(size);
        rt->set_anchoredPosition(position);
        return go;
    }

    static engine::GameObject* MakeImage(engine::GameObject* parent, const std::string& name,
                                         engine::Vector2 size = {100, 100}, engine::Vector2 position = {0, 0}) {
        engine::GameObject* go = MakeRect(parent, name, size, position);
        go->AddComponent<engine::Image>();
        return go;
    }

    // Quads queued by the canvases this frame.
    static std::vector<engine::OverlayQuad> Draw() {
        engine::Overlay::Clear();
        engine::Overlay::Produce();
        return engine::Overlay::queued();
    }

    // The pointer as a person uses it: each call feeds an event and runs one frame.
    static void Press(engine::Vector2 p, float dt = 0.02f) {
        engine::Input::FeedPointerDown(p);
        engine::FrameLoop::Run(dt);
    }
    static void Move(engine::Vector2 p, float dt = 0.02f) {
        engine::Input::FeedPointerMove(p);
        engine::FrameLoop::Run(dt);
    }
    static void Release(engine::Vector2 p, float dt = 0.02f) {
        engine::Input::FeedPointerUp(p);
        engine::FrameLoop::Run(dt);
    }
};

// The screen centre, where centred elements lie.
inline const engine::Vector2 kCentre{540, 960};

}  // namespace ui_test
