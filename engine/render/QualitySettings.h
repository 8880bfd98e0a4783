#pragma once
// How much of the picture the renderer draws, where that trades quality for
// speed. Set by the game's quality presets; read by the renderer each frame.
//
// Shadows are the costliest part of a lit pixel on a software rasteriser:
// the soft filter reads the shadow map four times (each a two-by-two
// comparison), the hard one once, and with shadows off the shadow map is
// neither drawn nor read. The map's size sets the cost of drawing it: its
// pixels are cleared and rasterised every frame whatever the screen's size.

#include "engine/reflect/NamedEnum.h"

namespace engine {

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

class QualitySettings {
public:
    static ShadowQuality shadows() { return shadows_; }
    static void set_shadows(ShadowQuality value) { shadows_ = value; }

    // Texels along each side of the shadow map. The renderer draws at most
    // the size its device allows and at least kMinShadowMapSize.
    static constexpr int kDefaultShadowMapSize = 2048;
    static constexpr int kMinShadowMapSize = 16;
    static int shadowMapSize() { return shadowMapSize_; }
    static void set_shadowMapSize(int texels) { shadowMapSize_ = texels; }

private:
    static inline ShadowQuality shadows_ = ShadowQuality::All;
    static inline int shadowMapSize_ = kDefaultShadowMapSize;
};

}  // namespace engine

namespace engine::reflect {
template <> struct EnumNames<ShadowQuality> {
    static constexpr const char* kNames[] = {"Disable", "HardOnly", "All"};
};
}  // namespace engine::reflect
