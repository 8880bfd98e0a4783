#pragma once
// A box collider: a box of the given size around center, both in the object's
// own frame, scaled with the object's world (lossy) scale.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    PARCEL_TYPE(BoxCollider, ::engine::Collider)
public:
    static void Describe(reflect::Fields<BoxCollider>& f);

    Vector3 center() const { return center_; }
    void set_center(Vector3 center) { center_ = center; }
    Vector3 size() const { return size_; }
    void set_size(Vector3 size) { size_ = size; }

    LocalBox localBox() const override { return {center_, size_}; }

private:
    Vector3 center_{0.0f};
    Vector3 size_{1.0f};
};

}  // namespace engine
