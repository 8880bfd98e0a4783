#pragma once
// Spins its object about one of its own axes at a constant rate, in step with
// physics.

#include "Utils/TransformAxis.h"
#include "engine/core/Component.h"

namespace Framework::Components::UtilComponents {

class TransformRotater : public engine::Component {
    PARCEL_TYPE(TransformRotater, ::engine::Component)
public:
    static void Describe(engine::reflect::Fields<TransformRotater>& f);

    TransformAxis axis = TransformAxis::X;
    float speed = 90.0f;  // degrees per second

protected:
    void OnFixedUpdate() override;
};

}  // namespace Framework::Components::UtilComponents
