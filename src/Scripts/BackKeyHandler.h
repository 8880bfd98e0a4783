#pragma once

#include "engine/core/Component.h"

// What the back key (Escape on desktops) does, screen by screen: it closes
// an open panel; in play it pauses, and on the pause panel resumes; on the
// home screen it asks whether to quit; on the fail and complete screens it
// acts as their button. While a screen is changing (input blocked) it does
// nothing, as a press there would do nothing.
class BackKeyHandler : public engine::Component {
    PARCEL_TYPE(BackKeyHandler, ::engine::Component)
public:
    static void Describe(engine::reflect::Fields<BackKeyHandler>&) {}

    void OnBackKey();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};
