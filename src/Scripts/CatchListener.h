#pragma once

#include "engine/core/Component.h"

class Goal;

// A component that answers every catch of the run for as long as it lives:
// it joins PlayEvents::OnCatch when it is created and leaves it when it is
// destroyed. A subclass that has more to do on creation calls this class's
// OnCreate first.
class CatchListener : public engine::Component {
    PARCEL_ABSTRACT_TYPE(CatchListener, ::engine::Component)
protected:
    void OnCreate() override;
    void OnDestroy() override;

    virtual void OnCatch(Goal& caught) = 0;
};
