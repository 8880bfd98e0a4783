#pragma once

#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

// The level caption the screens show: fixed text, never localised.
inline std::string LevelCaption(int level) { return "LEVEL " + std::to_string(level); }

inline void SetLabel(const engine::Ref<engine::TextLabel>& label, std::string text) {
    if (label) label->set_text(std::move(text));
}
