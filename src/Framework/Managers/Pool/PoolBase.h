#pragma once

#include "engine/core/Component.h"

namespace Framework::Managers::Pool {

// An object the PoolManager keeps copies of. A game derives its pooled
// objects from it and fills in Play (called on each copy handed out by
// PutObject) and Hide (called on the template each time a copy is made).
class PoolBase : public engine::Component {
    PARCEL_TYPE(PoolBase, ::engine::Component)
public:
    int instanceAmount = 10;  // copies the manager makes of this template

    static void Describe(engine::reflect::Fields<PoolBase>& f);

    virtual void Play() {}
    virtual void Hide() {}

    // A copy of this object (at the scene root); then this object, the one
    // copied, is asked to hide.
    PoolBase* Clone();
};

}  // namespace Framework::Managers::Pool
