#pragma once
// Materials the renderer falls back on when a component names none.

namespace engine {

class Material;

class BuiltinMaterials {
public:
    static const Material& Lit();     // white, "Lit"
    static const Material& Sprite();  // white, "Sprite" (unlit, alpha blended)
};

}  // namespace engine
