#pragma once
// How much of the picture the renderer draws, where that trades quality for
// speed. Set by the game's quality presets; read by the renderer each frame.
//
// Shadows are the costliest part of a lit pixel on a software rasteriser:
// the soft filter reads the shadow map four times (each a two-by-two
// comparison), the hard one once, and with shadows off the shadow map is
// neither drawn nor read.

#include "engine/reflect/NamedEnum.h"

namespace engine {

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

class QualitySettings {
public:
    static ShadowQuality shadows() { return shadows_; }
    static void set_shadows(ShadowQuality value) { shadows_ = value; }

private:
    static inline ShadowQuality shadows_ = ShadowQuality::All;
};

}  // namespace engine

namespace engine::reflect {
template <> struct EnumNames<ShadowQuality> {
    static constexpr const char* kNames[] = {"Disable", "HardOnly", "All"};
};
}  // namespace engine::reflect
