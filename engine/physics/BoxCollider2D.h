#pragma once
// A 2D box collider of the given size around offset, scaled with the object's
// world (lossy) scale in x and y.

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
    PARCEL_TYPE(BoxCollider2D, ::engine::Collider2D)
public:
    static void Describe(reflect::Fields<BoxCollider2D>& f);

    Vector2 size() const { return size_; }
    void set_size(Vector2 size) { size_ = size; }

    Vector2 localSize() const override { return size_; }

private:
    Vector2 size_{1.0f};
};

}  // namespace engine
