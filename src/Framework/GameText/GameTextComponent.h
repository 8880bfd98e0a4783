#pragma once

#include <stdexcept>
#include <string>

#include "Framework/GameText/GameFontData.h"
#include "Framework/GameText/GameTextSet.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

namespace Framework::GameText {

// Raised on creation by a text or font component whose object has no
// rich-text label to drive.
class MissingComponentException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Shows a text set in the current language on the label beside it, and
// again whenever the language changes.
class GameTextComponent : public engine::Component {
    PARCEL_TYPE(GameTextComponent, ::engine::Component)
private:
    engine::Ref<engine::TextLabel> text;

public:
    engine::Ref<GameTextSet> gameTextSet;
    engine::Ref<GameFontData> gameFontData;  // optional: also switch to the language's font
    bool upperCase = false;
    // "<text>" in it stands for the translated text; empty: the text alone.
    std::string formatString;

    static void Describe(engine::reflect::Fields<GameTextComponent>& f);

    // Subscribes to language changes, finds the label and lets it shrink
    // longer translations (auto-sizing, never above its authored size).
    // Throws MissingComponentException when the object has no label.
    void OnCreate() override;

protected:
    void OnStart() override;

private:
    void SetText();
};

}  // namespace Framework::GameText
