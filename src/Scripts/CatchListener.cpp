/*
 * Ties the catch subscription to the component's life, handing each catch to the subclass through
 * the virtual OnCatch.
 */
#include "Scripts/CatchListener.h"

#include "Scripts/PlayEvents.h"

void CatchListener::OnCreate() { PlayEvents::OnCatch += engine::Callback<void(Goal&)>(this, &CatchListener::OnCatch); }

void CatchListener::OnDestroy() {
    PlayEvents::OnCatch -= engine::Callback<void(Goal&)>(this, &CatchListener::OnCatch);
}

PARCEL_REGISTER_TYPE(CatchListener)
