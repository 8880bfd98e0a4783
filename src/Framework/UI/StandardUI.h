#pragma once
// An image that drives its own copy of its material: brightness and alpha
// through the UI material's "_Brightness" and "_Alpha", with optional
// endless blinking (brightness 0.4 <-> 0.7) and beating (scale 0.95 <-> 1.05),
// 0.3 s each way.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace Framework::UI {

class StandardUI : public engine::Component {
    PARCEL_TYPE(StandardUI, ::engine::Component)
public:
    bool autoBlink = false;
    bool autoBeat = false;

    static void Describe(engine::reflect::Fields<StandardUI>& f);

    float Alpha() const;
    void set_Alpha(float value);
    float Brightness() const;
    void set_Brightness(float value);

    // This object's own material (null before creation).
    engine::Material* ownMaterial() const { return material.get(); }

protected:
    void OnCreate() override;

private:
    std::unique_ptr<engine::Material> material;
};

}  // namespace Framework::UI
