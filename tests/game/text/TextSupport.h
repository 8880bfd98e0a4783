#pragma once
// Labels and fonts for the text tests.

#include <gtest/gtest.h>

#include <string>

#include "../../support/EngineFixture.h"
#include "../../support/LogCapture.h"
#include "engine/assets/Assets.h"
#include "engine/render/Overlay.h"
#include "engine/render/Texture.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

class TextFixture : public EngineFixture {
protected:
    static engine::FontAsset& Font(const std::string& name) {
        return engine::Assets::DataAs<engine::FontAsset>("Fonts/" + name);
    }

    // A label of w x h canvas units with no canvas (one pixel per unit).
    static engine::TextLabel* MakeLabel(const std::string& text, float w = 600, float h = 200,
                                        const char* font = "DejaVuSans", float size = 32) {
        engine::GameObject* go = engine::World::Get().CreateGameObject("Label");
        go->AddComponent<engine::RectTransform>()->set_sizeDelta(engine::Vector2(w, h));
        auto* label = go->AddComponent<engine::TextLabel>();
        if (font) label->set_font(&Font(font));
        label->fontSize = size;
        label->set_text(text);
        return label;
    }

    // Columns and rows that hold ink (alpha above a threshold), in texture
    // coordinates (y = 0 at the bottom).
    struct Ink {
        int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
        bool any() const { return right >= 0; }
    };
    static Ink InkOf(const engine::Texture2D& t, int threshold = 64) {
        Ink ink;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
                if (t.GetPixel(x, y).a > threshold) {
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                    ink.bottom = std::min(ink.bottom, y);
                    ink.top = std::max(ink.top, y);
                }
        return ink;
    }

    LogCapture log;
};
